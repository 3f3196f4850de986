#pragma once

#include "core/db/tables/message_outbox_table.h"
#include "features/comms/data/queue_draft.h"
#include "features/comms/domain/compose_refs.h"

#include <QHash>
#include <QSet>
#include <QString>

namespace dv {

class AppDatabaseTables;
class DbSession;

// The drafts of the rules as the review queue offers them: with the figures
// of the moment, and only while what they remind of still holds.
namespace queue_drafts {

// Statuses of a rule's draft set aside though the user neither sent nor
// skipped it: another copy of its rule and record waits instead, or its
// occasion no longer holds (paid, the day gone by). Set aside, not final: the
// settling brings one back whenever the waiting rule picks it again. Out of
// the queue's partial index, so that its counts and windows read what waits;
// rows and keys stay.
inline const QString kSupersededStatus = QStringLiteral("superseded");
inline const QString kLapsedStatus = QStringLiteral("lapsed");

// A rule's draft still in status "draft", of row alias `d`
// (idx_perf_outbox_waiting covers these rows alone).
QString waitingRowSql(const QString& d);
// Of row `d`, today's date (ISO) bound as ?1: the occasion it reminds of holds
// today. Its installment is still owed or its lease still runs, on a day its
// rule finds it with the lead of its key (upcoming within its lead before the
// due date, due today on it, overdue after it, a lease's end within its lead).
QString occasionHoldsSql(const QString& d);

// Settles one rule and record's copies as of `today` (ISO), in one ordered
// pass over them: this is the waiting rule, written down. A copy, sent or
// skipped neither, waits when its occasion holds and no other copy whose
// occasion holds comes before it: the user's edited copy first (the last
// edited), then the latest by its last change; a copy sent or skipped answers
// the copies made or edited before that answer, edited or not, in the order
// the journal has them (so a clock put right after a send holds nothing back).
// The copy that waits is a "draft"; a draft that does not wait gives way
// (superseded while its occasion holds, else lapsed); rows set aside stay as
// they are unless picked. Each change journalled; rows and keys stay. Every
// write that may change what waits of a record ends with this, in its own
// transaction. Returns the group's statuses after, by id.
QHash<QString, QString> settle(DbSession& s, const QString& ruleKey, const QString& entityTable, const QString& entityId,
                               const QString& today);
// settle() for every rule that drafts about the record (`entityTable`
// "installments" or "contracts").
void settleRecord(DbSession& s, const QString& entityTable, const QString& entityId, const QString& today);
// Over message_outbox: what the review queue offers, the rows the settling
// left waiting, read as stored (no test of the occasion again: a date moved is
// settled by the engine's run on it). `outbox`: the name the statement gives
// message_outbox.
QString waitingSql(const QString& outbox = QStringLiteral("message_outbox"));

// The tables whose commits run the queue's count and groups again: the outbox
// waitingSql reads, and the records whose writes settle it (each such commit
// also moves where the groups' anchors stand for the windows).
QSet<QString> waitingTables();
// The tables a draft's text of the moment is made from, the outbox's included.
QSet<QString> currentTextTables();

// The references the draft was composed from, rebuilt from its row.
ComposeRefs refsFor(const MessageOutboxData& draft);

// The text is the user's own. A row changes while it stays a draft only when
// the user's edited text is saved to it, which moves its updated_at off its
// created_at.
bool editedByUser(const MessageOutboxData& draft);

// The draft with its text of the moment: unless the user edited it, its
// template rendered again from the current records, in the draft's language
// (the other one when that template is missing or disabled now; neither
// keeps the stored text). Throws as rendering does.
MessageOutboxData withCurrentText(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft);

// The draft as the queue shows it now: its text of the moment and, for a text
// the user edited, whether its figures have changed since the edit (a receipt
// allocated to its installment or voided since, that installment or its lease
// changed otherwise): then the text the template gives now, and what is owed
// now when that changed. The user's text stays. Throws as rendering does.
QueueDraft current(DbSession& s, const AppDatabaseTables& t, MessageOutboxData draft);

}  // namespace queue_drafts
}  // namespace dv
