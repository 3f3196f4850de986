#pragma once

#include <QWidget>

class QLabel;
class QStackedWidget;

namespace dv {

class FeatureServices;
class HiddenPageHold;
class ReviewQueueModel;
class ReviewQueueView;
struct QueueDraft;

// The drafts of the automatic rules waiting to be sent or skipped, a card per
// rule that stays open or closed as the user left it, however the queue
// changes. Only the drafts in view are read, each with the figures of the
// moment; while the tab is not shown its queries wait and catch up as it shows.
class ReviewQueueTab final : public QWidget {
    Q_OBJECT
public:
    explicit ReviewQueueTab(FeatureServices& services, QWidget* parent = nullptr);

    // The groups shown; 0 while the queue loads, is empty or failed.
    int groupCount() const;
    QLabel* errorLabel() const { return error_; }
    ReviewQueueView* view() const { return view_; }
    ReviewQueueModel* model() const { return model_; }
    HiddenPageHold* hold() const { return hold_; }

private:
    void showState();
    void send(const QueueDraft& draft);

    FeatureServices& services_;
    ReviewQueueModel* model_;
    ReviewQueueView* view_;
    HiddenPageHold* hold_;
    QStackedWidget* stack_;
    QLabel* error_;
};

}  // namespace dv
