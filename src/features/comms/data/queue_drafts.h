#pragma once

#include "core/db/tables/message_outbox_table.h"
#include "features/comms/data/queue_draft.h"
#include "features/comms/domain/compose_refs.h"

#include <QSet>
#include <QString>

namespace dv {

class AppDatabaseTables;
class DbSession;

// The drafts of the rules as the review queue offers them: with the figures
// of the moment, and only while what they remind of still holds.
namespace queue_drafts {

// Statuses of a rule's draft that no longer waits though the user neither
// sent nor skipped it: another draft of its rule and record waits instead, or
// the day it reminded of has gone by. Settled so that the queue's counts and
// windows read what waits, not every draft ever made; rows and keys stay.
inline const QString kSupersededStatus = QStringLiteral("superseded");
inline const QString kLapsedStatus = QStringLiteral("lapsed");

// A rule's draft still in status "draft", of row alias `d`
// (idx_perf_outbox_waiting covers these rows alone).
QString waitingRowSql(const QString& d);
// Over message_outbox, today's date (ISO) bound as ?1: a rule's draft, still
// a draft, whose installment is still owed or whose lease still runs, on a day
// its rule would find it (upcoming within its lead before the due date, due
// today on it, overdue after it, a lease's end within its lead). A draft whose
// occasion has passed is hidden, not cancelled: a voided receipt brings its
// installment back, and the draft with it.
// `outbox`: the name the statement gives message_outbox.
QString waitingSql(const QString& outbox = QStringLiteral("message_outbox"));
// Of waiting row `d`: another draft of its rule and record waits instead
// (the user's edited one, else the newest).
QString supersededSql(const QString& d);
// Of waiting row `d`, today bound as ?1: the day it reminds of has gone by,
// or what it reminds of is paid, cancelled, deleted or no longer running.
QString lapsedSql(const QString& d);
// A rule's draft `row` just inserted: of its rule and record's waiting
// drafts one goes on waiting, the one the user edited if any, else `row`; the
// others are settled as superseded (journalled). `row` tells its status after.
void settleCopies(DbSession& s, MessageOutboxData& row);

// The tables waitingSql reads.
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
