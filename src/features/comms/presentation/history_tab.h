#pragma once

#include "core/db/live_query.h"
#include "core/db/tables/message_outbox_table.h"
#include "features/comms/data/comms_repository.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QVBoxLayout;

namespace dv {

class DvLiveTable;
class FeatureServices;
template <typename Row>
class LiveTableModel;

// Every outbox message, newest first, filtered by audience, status and text;
// a click on a row (or Enter) opens the full text. The filters start empty each time the tab is shown.
class HistoryTab final : public QWidget {
    Q_OBJECT
public:
    explicit HistoryTab(FeatureServices& services, QWidget* parent = nullptr);
    ~HistoryTab() override;

    void setAudience(const std::optional<QString>& value);
    void setStatus(const std::optional<QString>& value);
    // Blank text clears the filter; other text is kept as typed.
    void setText(const QString& value);
    const HistoryFilter& filter() const { return filter_; }

    QComboBox* statusChoice() const { return status_; }
    QLineEdit* searchField() const { return search_; }
    DvLiveTable* table() const { return table_; }
    LiveTableModel<MessageOutboxData>* model() const { return model_; }

    // "5/3/2026": day/month/year without leading zeros, local time.
    static QString dateText(std::int64_t ms);

private:
    void reload();
    void showDetail(const QString& id);

    FeatureServices& services_;
    HistoryFilter filter_;
    std::unique_ptr<LiveQuery<std::vector<MessageOutboxData>>> query_;
    LiveTableModel<MessageOutboxData>* model_ = nullptr;
    DvLiveTable* table_ = nullptr;
    QComboBox* audience_;
    QComboBox* status_;
    QLineEdit* search_;
    QVBoxLayout* listHolder_;
    QPointer<QDialog> detail_;  // the message open now, if any
};

}  // namespace dv
