#pragma once

#include <QFrame>
#include <QList>
#include <QRect>
#include <QString>

class QScrollArea;

namespace dv {

struct AutocompleteRow {
    QString text;
    QString subtitle;  // empty: a single line
};

// The options of an autocomplete field on a raised panel: the suggestions under
// the field (with subtitles, one highlighted row) or the full menu (rows 36 high).
class AutocompleteList final : public QFrame {
    Q_OBJECT
public:
    enum class Kind { suggestions, menu };
    AutocompleteList(Kind kind, QWidget* parent);

    void setRows(const QList<AutocompleteRow>& rows);
    const QList<AutocompleteRow>& rows() const { return rows_; }
    int highlighted() const { return highlighted_; }
    void setHighlighted(int row);
    // The panel's size for its rows within its width bounds.
    QSize fittedSize(int preferredWidth) const;
    int rowTop(int row) const;
    int rowHeight(int row) const;
    // The boxes of a row's main line and subtitle (empty for one line) in
    // the painted list, a row `rowWidth` wide.
    struct RowText {
        QRect main;
        QRect subtitle;
    };
    RowText rowText(int row, int rowWidth) const;
    // Where a row's main text is painted, at the start edge of its line.
    QRect paintedText(int row) const;

signals:
    void picked(int row);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    friend class AutocompleteRowsView;
    Kind kind_;
    QList<AutocompleteRow> rows_;
    int highlighted_ = -1;
    QScrollArea* scroll_;
    QWidget* view_;
};

}  // namespace dv
