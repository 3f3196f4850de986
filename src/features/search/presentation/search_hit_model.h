#pragma once

#include "features/search/domain/search_hit.h"

#include <QAbstractListModel>

#include <optional>
#include <utility>
#include <vector>

namespace dv {

// The rows of the palette: results grouped by table, or the recent hits.
class SearchHitModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { HeaderRole = Qt::UserRole + 1, SubtitleRole, TableRole, SelectedRole, HighlightRole };

    using QAbstractListModel::QAbstractListModel;

    // `query` is what the user typed, prefix removed: the title's bold part.
    void setRows(std::vector<SearchHit> hits, bool recents, const QString& query, int selected);
    void setSelected(int row);

    const std::vector<SearchHit>& hits() const { return hits_; }
    int selected() const { return selected_; }
    // The header above a row: the kind's label at each change of table, or "Recent" above the first recent.
    QString header(int row) const;
    // Start and length of the bold part of a row's title; none when the typed
    // text (as typed, lower-cased) does not occur in the stored title.
    std::optional<std::pair<int, int>> highlight(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<SearchHit> hits_;
    bool recents_ = false;
    QString query_;
    int selected_ = 0;
};

}  // namespace dv
