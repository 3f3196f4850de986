/*
 * Paints the numbered step titles as chips with divider lines between them. The constructor builds
 * the chips once in step order, so a chip's place in chips_ is its zero-based step, which
 * setCurrent compares with the current one to pick a tone. The tone decides pill, text colour and
 * font weight, and through the weight also the chip's size.
 */
#include "features/onboarding/presentation/onboarding_step_indicator.h"

#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/tokens/on_primary_soft.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace dv {
namespace {

// One step title in a pill; colours and weight come from the tokens at paint time.
class StepChip final : public QWidget {
public:
    explicit StepChip(QString text, QWidget* parent = nullptr) : QWidget(parent), text_(std::move(text)) {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    enum class Tone { Done, Current, Later };
    void setTone(Tone tone) {
        tone_ = tone;
        // The current step's heavier weight can widen the text, so the layout has to ask for
        // sizeHint again; a repaint alone would keep the old size.
        updateGeometry();
        update();
    }
    QSize sizeHint() const override {
        // Measures with the font paintEvent draws with, or the title could be clipped. The centred
        // text gets 10 pixels on either side and 3 above and below.
        const QFontMetrics m(chipFont());
        return {m.horizontalAdvance(text_) + 20, m.height() + 6};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const AppColorTokens& t = DvTheme::tokens();
        if (tone_ == Tone::Current) {
            QPainterPath pill;
            pill.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
            p.fillPath(pill, t.primarySoft);
        }
        p.setFont(chipFont());
        p.setPen(tone_ == Tone::Current ? onPrimarySoft(t) : tone_ == Tone::Done ? t.textMuted : t.textSubtle);
        p.drawText(rect(), Qt::AlignCenter, text_);
    }

    // Weight and size follow the theme's text scale.
    QFont chipFont() const { return DvTheme::font(11.5, tone_ == Tone::Current ? 600 : 400); }

private:
    QString text_;
    Tone tone_ = Tone::Later;
};

}  // namespace

OnboardingStepIndicator::OnboardingStepIndicator(QWidget* parent) : QWidget(parent) {
    const QString titles[] = {
        bi(QStringLiteral("اللغة"), QStringLiteral("Language")),
        bi(QStringLiteral("المنشأة"), QStringLiteral("Company")),
        bi(QStringLiteral("الإعدادات المالية"), QStringLiteral("Financial settings")),
        bi(QStringLiteral("حماية بياناتك"), QStringLiteral("Protect your data")),
    };
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            auto* divider = new QFrame;
            divider->setProperty("dvDivider", true);
            divider->setFixedHeight(1);
            divider->setMinimumWidth(8);
            divider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addSpacing(4);
            // The chips have a fixed size policy, so the dividers share all the spare width.
            row->addWidget(divider, 1, Qt::AlignVCenter);
            row->addSpacing(4);
        }
        auto* chip = new StepChip(QStringLiteral("%1. %2").arg(i + 1).arg(titles[i]));
        chips_.append(chip);
        row->addWidget(chip);
    }
    setCurrent(0);
}

// With step 2, chips 0 and 1 become Done, 2 Current and 3 Later; a step past the last chip makes
// all of them Done. The cast holds because the constructor appends only StepChip objects.
void OnboardingStepIndicator::setCurrent(int step) {
    for (int i = 0; i < chips_.size(); ++i)
        static_cast<StepChip*>(chips_[i])->setTone(i < step    ? StepChip::Tone::Done
                                                   : i == step ? StepChip::Tone::Current
                                                               : StepChip::Tone::Later);
}

}  // namespace dv
