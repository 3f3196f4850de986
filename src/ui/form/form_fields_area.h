#pragma once

#include <QPointer>
#include <QScrollArea>

class QLayout;

namespace dv {

// A form's fields at their own heights while the window can grow to hold them,
// scrolled when it cannot (a large text size on a short screen): a line that
// appears under a field never squeezes the others. The scroll bar stands in a
// gutter beside the fields, so showing it moves no field either.
class FormFieldsArea final : public QScrollArea {
public:
    // The gutter each side: the holder lays the area this much into its margins.
    static constexpr int kGutter = 16;

    explicit FormFieldsArea(QLayout* fields, QWidget* parent = nullptr);

    // The fields' height at the width they have, but no more than leaves the
    // dialog within the window it stands over (`roomOver`): past that it scrolls.
    QSize sizeHint() const override;
    // As narrow as the fields allow, as short as a few lines.
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitGutter();
    QSize fieldsHint() const;
    const QWidget* dialog() const;
    int othersHeight(const QWidget& dialog) const;
    QLayout* fields_;
    QPointer<QWidget> under_;  // the window the dialog stands over: its height bounds ours
};

}  // namespace dv
