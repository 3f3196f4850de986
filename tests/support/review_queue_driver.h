#pragma once

// Reading and clicking the review queue as a person would: its painted lines
// have no widgets, so a click lands where the delegate drew the piece.

#include "features/comms/presentation/review_queue_model.h"
#include "features/comms/presentation/review_queue_tab.h"
#include "features/comms/presentation/review_queue_view.h"

#include <QStringList>
#include <QTest>

namespace dv::test {

// The drafts' lines read so far, group by group in line order: what each says on its one line.
inline QStringList queueBodies(const ReviewQueueTab& tab) {
    const ReviewQueueModel& m = *tab.model();
    QStringList out;
    for (int g = 0; g < m.rowCount(); ++g)
        for (int r = 0, n = m.rowCount(m.index(g, 0)); r < n; ++r)
            if (const QModelIndex i = m.index(r, 0, m.index(g, 0)); m.draft(i)) out << i.data().toString();
    return out;
}

// The first draft's line once read; invalid before.
inline QModelIndex firstQueueDraft(const ReviewQueueTab& tab) {
    const ReviewQueueModel& m = *tab.model();
    const QModelIndex i = m.index(0, 0, m.index(0, 0));
    return m.draft(i) ? i : QModelIndex();
}

// Clicks a piece of a line; false when the line does not show it in view.
inline bool clickQueuePart(ReviewQueueView& view, const QModelIndex& index, QueueLinePart part) {
    view.scrollTo(index);
    const QRect r = view.partRect(index, part);
    if (r.isEmpty() || !view.viewport()->rect().contains(r.center())) return false;
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, r.center());
    return true;
}

}  // namespace dv::test
