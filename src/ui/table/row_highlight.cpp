#include "ui/table/row_highlight.h"

#include "ui/table/dv_live_table.h"
#include "ui/table/live_table_model_base.h"

#include <QPointer>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace dv {
namespace {

void markAndJump(DvLiveTable* table, const QString& id, std::chrono::milliseconds hold) {
    const int row = table->model()->rowOfId(id);
    if (row < 0) return;
    table->setMarkedId(id);
    QPointer<DvLiveTable> guard(table);
    QTimer::singleShot(hold, table, [guard, id] {
        if (guard && guard->markedId() == id) guard->setMarkedId({});
    });
    if (row <= 3) return;
    QTableView* view = table->view();
    view->doItemsLayout();  // the scroll range of the rows just shown
    QScrollBar* bar = view->verticalScrollBar();
    bar->setValue(std::clamp((row - 2) * table->rowHeight(), 0, bar->maximum()));
}

}  // namespace

void highlightRowOnce(DvLiveTable* table, const QString& id, std::chrono::milliseconds hold) {
    if (!table || id.isEmpty()) return;
    LiveTableModelBase* model = table->model();
    // After the frame that first shows rows, so the view has its height.
    auto later = [table, id, hold] { QTimer::singleShot(0, table, [table, id, hold] { markAndJump(table, id, hold); }); };
    if (model->state() == LiveQueryBase::State::Data) {
        later();
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(model, &LiveTableModelBase::refreshed, table, [connection, later] {
        QObject::disconnect(*connection);
        later();
    });
}

}  // namespace dv
