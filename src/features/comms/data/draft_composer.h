#pragma once

#include "core/db/tables/message_outbox_table.h"
#include "core/db/tables/message_templates_table.h"
#include "core/domain/result.h"
#include "features/comms/domain/compose_refs.h"
#include "features/comms/domain/recipient_snapshot.h"
#include "features/comms/domain/template_language.h"

#include <QString>

#include <optional>

namespace dv {

class AppDatabaseTables;
class DbSession;

// The variables of a message and who it goes to (none when nobody can be found).
struct ResolvedContext {
    TemplateVars vars{};
    std::optional<RecipientSnapshot> recipient{};
};

struct DraftOptions {
    std::optional<QString> attachmentRef{};  // a file the user is to attach by hand
    std::optional<QString> dedupKey{};       // at most one row per key, ever
    std::optional<QString> overrideBody{};   // the text the user edited, stored as is
    std::optional<QString> ruleKey{};        // set by the automatic rules only
};

// The steps of composing a message, inside a database job. The repository
// runs each as a job of its own; the draft engine runs many in one.
namespace draft_composer {

// The enabled, live template of the key in that language, else in any language.
std::optional<MessageTemplate> findTemplate(DbSession& s, const AppDatabaseTables& t, const QString& templateKey,
                                            const QString& locale);

// Variables in the message language, then the recipient of the audience.
ResolvedContext resolveContext(DbSession& s, const AppDatabaseTables& t, const QString& audience, const QString& locale,
                               const ComposeRefs& refs);

// Inserts one draft and its journal entry, in one transaction. Ok without a
// row when the dedup key is taken. Throws on database and resolution errors.
Result<std::optional<MessageOutboxData>> compose(DbSession& s, const AppDatabaseTables& t, const QString& audience,
                                                 const QString& locale, const ComposeRefs& refs,
                                                 const QString& templateKey, const DraftOptions& options);

}  // namespace draft_composer
}  // namespace dv
