#pragma once

#include "features/comms/data/render_context.h"
#include "features/comms/domain/template_language.h"

#include <QSet>

namespace dv {

class AppDatabaseTables;
class DbSession;

// The context with the contract derived from the installment and the primary
// tenant derived from the contract, where they were not given. Owners and
// tickets are never derived.
RenderContext widenContext(DbSession& s, const RenderContext& ctx);

// A message about a tenant alone made about their lease: the next open
// installment (the earliest due that is neither cancelled nor fully paid) of
// the live contracts they are the primary tenant of that hold their units on
// `today` (ISO) or later, with its contract; without one, such a contract
// alone, the one holding today first, then the latest. Refs that already name
// a contract or an installment, or no tenant, come back as they are.
ComposeRefs withTenantLease(DbSession& s, const ComposeRefs& refs, const QString& today);

// The values of the template variables for a context, formatted in the
// message's language (dates in both calendars, money with the message's
// currency word, extra fields as "cf_" + field key). Records that are not
// found contribute nothing. Runs inside a database job; a database error or a
// stored date that cannot be read throws.
TemplateVars resolveVariables(DbSession& s, const AppDatabaseTables& tables, const RenderContext& ctx);

// The tables resolveVariables reads, for a live list of rendered texts.
QSet<QString> variableSourceTables();

}  // namespace dv
