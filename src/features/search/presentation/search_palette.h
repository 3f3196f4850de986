#pragma once

#include "features/search/domain/search_hit.h"

#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QListView;
class QPropertyAnimation;
class QStackedWidget;
class QTimer;

namespace dv {

class FeatureServices;
class ProgressRing;
class SearchChip;
class SearchHitModel;

// The application-wide quick search: a frameless panel over a dimmed window,
// 620 wide, at most 540 high, 72 below the window's top. It searches as the
// user types (after a 150 ms pause), groups hits by kind, narrows to one kind
// by chip or "c:"-style prefix, and opens the chosen record through the
// router. With fewer than 2 characters typed it lists the recent hits.
class SearchPalette final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 620;
    static constexpr int kMaxHeight = 540;
    static constexpr int kTop = 72;
    static constexpr int kDebounceMs = 150;
    static constexpr int kScrollMs = 80;

    // Opens over the window of `over`; the palette deletes itself on closing.
    static SearchPalette* open(QWidget* over, FeatureServices& services);

    QWidget* panel() const;
    QLineEdit* field() const { return field_; }
    QListView* list() const { return list_; }
    const std::vector<SearchChip*>& chips() const { return chips_; }  // "All" first
    QLabel* hintLabel() const { return hint_; }
    QLabel* noResultsLabel() const { return noResults_; }
    QLabel* countLabel() const { return count_; }
    ProgressRing* spinner() const { return spinner_; }
    QTimer* debounce() const { return debounce_; }
    QPropertyAnimation* scrollAnimation() const { return scroll_; }

    const std::vector<SearchHit>& visibleHits() const;
    bool recentsMode() const;
    int selectedIndex() const { return selected_; }
    bool loading() const { return loading_; }
    bool searched() const { return searched_; }
    const std::optional<QString>& filter() const { return filter_; }
    // The offset the last move scrolled to.
    int scrollTarget() const { return scrollTarget_; }

    void move(int delta);
    void openHit(const SearchHit& hit);
    void closePalette();

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    SearchPalette(QWidget* window, FeatureServices& services);
    void onQuery(const QString& text);
    void runSearch();
    void setFilter(std::optional<QString> table);
    void render();
    void place();
    QString typedQuery() const;  // the field's text without a leading letter prefix, trimmed

    FeatureServices& services_;
    QFrame* panel_;
    QLineEdit* field_;
    ProgressRing* spinner_;
    std::vector<SearchChip*> chips_;
    QStackedWidget* body_;
    QListView* list_;
    SearchHitModel* model_;
    QLabel* hint_;
    QWidget* noResultsBox_;
    QLabel* noResults_;
    QLabel* count_;
    QTimer* debounce_;
    QPropertyAnimation* scroll_;

    QString query_;
    std::vector<SearchHit> results_;
    std::vector<SearchHit> recents_;
    std::optional<QString> filter_;
    int selected_ = 0;
    bool loading_ = false;
    bool searched_ = false;
    int generation_ = 0;  // drops answers to searches overtaken by a newer one
    int scrollTarget_ = 0;
};

}  // namespace dv
