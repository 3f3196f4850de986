#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

namespace dv {

// One fact of the line under a record's name: a figure (a term, an amount, a
// number) is read whole; a name or a place gives way with "…" where it alone
// is wider than the line, keeping its `tail` (a unit after its building) whole.
struct SubtitleFact {
    QString text;
    bool whole = true;
    QString tail{};
};

// The line under a record's name on its page: its facts joined by " · ", in small
// subtle text. Short of room it wraps between facts, never inside one; the whole
// line is its tooltip and its accessible name.
class DetailSubtitle final : public QWidget {
    Q_OBJECT
public:
    explicit DetailSubtitle(QWidget* parent = nullptr);

    void setFacts(const QList<SubtitleFact>& facts);
    // The facts on one line, as a screen reader and the tooltip give them.
    QString text() const;
    // The lines drawn at `width`, in order.
    QStringList shownLines(int width) const;
    // One line; at least as wide as its widest figure (a name's "…" and tail).
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent*) override;

private:
    QFont paintFont() const;
    QString factText(const SubtitleFact& fact) const;

    QList<SubtitleFact> facts_;
};

}  // namespace dv
