/*
 * Shows the update controller's state as a coloured strip and sends button clicks back to the
 * controller. The widgets are built once in the constructor; after that render() only switches
 * their visibility and texts, each time the controller reports a change. Colours take a separate
 * path: a theme change goes through setColors() to applyColors(), which does not touch the texts.
 * The banner keeps no copy of the update state, so what it shows comes from the controller at the
 * moment of rendering.
 */
#include "features/updates/presentation/update_banner.h"

#include "features/updates/application/update_controller.h"
#include "features/updates/domain/download_percent.h"
#include "features/updates/presentation/banner_glyph.h"
#include "l10n/bi_text.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/widget_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace dv {
namespace {

QLabel* plainLabel(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);  // the version comes from the feed
    return label;
}

// The percentage is added only when the size is known: 50 of 200 bytes gives " 25%", while a total
// of -1 leaves the plain sentence. In the pattern, arg() replaces %1 and the last % stays as the
// sign.
QString downloadingText(const std::optional<DownloadProgress>& progress) {
    QString text = bi(QStringLiteral("جارٍ تنزيل التحديث…"), QStringLiteral("Downloading update…"));
    if (progress) {
        if (const auto percent = downloadPercent(*progress)) text += QStringLiteral(" %1%").arg(*percent);
    }
    return text;
}

}  // namespace

UpdateBanner::UpdateBanner(UpdateController& controller, QWidget* parent)
    : UpdateBanner(controller, UpdateBannerColors::fromTokens(DvTheme::tokens()), parent) {}

// Creates every widget for every phase up front, so render() can rely on all the pointers being
// set. The connections come after the widgets, and the first colours and state are applied last.
UpdateBanner::UpdateBanner(UpdateController& controller, UpdateBannerColors colors, QWidget* parent)
    : QWidget(parent), controller_(controller), colors_(colors) {
    // The strip's texts at 12; its buttons take the theme's button rule.
    setWidgetFont(this, [] { return DvTheme::font(12); });

    updateIcon_ = new BannerGlyph(BannerGlyph::Kind::systemUpdate, this);
    errorIcon_ = new BannerGlyph(BannerGlyph::Kind::errorOutline, this);
    busy_ = new BannerGlyph(BannerGlyph::Kind::busy, this);
    message_ = plainLabel(QStringLiteral("message"), this);
    version_ = plainLabel(QStringLiteral("version"), this);
    // The version has a font of its own, heavier than the strip's, so it stands out from the
    // message beside it.
    setWidgetFont(version_, [] { return DvTheme::font(12, 500); });

    updateNow_ = new QPushButton(this);
    updateNow_->setObjectName(QStringLiteral("updateNow"));
    updateNow_->setCursor(Qt::PointingHandCursor);
    updateNow_->setMinimumHeight(30);

    retry_ = new QPushButton(this);
    retry_->setObjectName(QStringLiteral("retry"));
    retry_->setCursor(Qt::PointingHandCursor);
    retry_->setFlat(true);
    retry_->setMinimumHeight(30);

    dismiss_ = new QToolButton(this);
    dismiss_->setObjectName(QStringLiteral("dismiss"));
    dismiss_->setCursor(Qt::PointingHandCursor);
    dismiss_->setAutoRaise(true);
    dismiss_->setMinimumSize(30, 30);
    // The glyph lies on top of the button but ignores the mouse, so clicks on the cross still
    // reach the button.
    dismissIcon_ = new BannerGlyph(BannerGlyph::Kind::close, dismiss_);
    auto* dismissLayout = new QHBoxLayout(dismiss_);
    dismissLayout->setContentsMargins(0, 0, 0, 0);
    dismissLayout->addWidget(dismissIcon_, 0, Qt::AlignCenter);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 6, 16, 6);
    // Gaps are placed by hand below. At most one of the three icons is visible at a time and
    // hidden widgets take no room, so they share one spot at the start of the row.
    row->setSpacing(0);
    row->addWidget(updateIcon_);
    row->addWidget(errorIcon_);
    row->addWidget(busy_);
    row->addSpacing(8);
    row->addWidget(message_);
    row->addSpacing(4);
    row->addWidget(version_);
    // Takes up the free width, which keeps the buttons at the far end whatever the length of the
    // message.
    row->addStretch(1);
    row->addWidget(updateNow_);
    row->addWidget(retry_);
    row->addWidget(dismiss_);

    connect(updateNow_, &QPushButton::clicked, &controller_, &UpdateController::downloadAndInstall);
    // Retrying is the same request as the first attempt; the controller gets no hint of which
    // button was pressed.
    connect(retry_, &QPushButton::clicked, &controller_, &UpdateController::downloadAndInstall);
    connect(dismiss_, &QToolButton::clicked, &controller_, &UpdateController::dismiss);
    connect(&controller_, &UpdateController::stateChanged, this, &UpdateBanner::render);
    // Passing this as the context ends the connection when the banner is destroyed, so the lambda
    // cannot run on a dead object.
    connect(&DvTheme::instance(), &DvTheme::changed, this,
            [this] { setColors(UpdateBannerColors::fromTokens(DvTheme::tokens())); });

    applyColors();
    // The signal reports later changes only, so the state the controller already has must be drawn
    // here.
    render();
}

void UpdateBanner::setColors(const UpdateBannerColors& colors) {
    colors_ = colors;
    applyColors();
}

// Pushes colors_ into every part that draws with it. Glyphs take the colour directly, labels and
// buttons through style sheets, and the strip's own background through the repaint at the end.
void UpdateBanner::applyColors() {
    for (BannerGlyph* glyph : {updateIcon_, errorIcon_, busy_, dismissIcon_}) glyph->setColor(colors_.onPrimary);
    const QString onPrimary = colors_.onPrimary.name();
    message_->setStyleSheet(QStringLiteral("color: %1;").arg(onPrimary));
    version_->setStyleSheet(QStringLiteral("color: %1;").arg(onPrimary));
    // Where the gold button would melt into the strip (the dark theme), an
    // edge in the strip's text colour keeps it standing out (3:1 for controls).
    const bool needsEdge = contrastRatio(colors_.accent, colors_.primary) < 3.0;
    // The edge is paid for out of the padding: 2 px of border plus 10 px equals the 12 px used
    // without a border, so the button's text keeps its horizontal inset in both cases.
    updateNow_->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: %3;"
                                             " border-radius: 6px; padding: 0 %4px; font-weight: 600; }")
                                  .arg(colors_.accent.name(), colors_.primary.name(),
                                       needsEdge ? QStringLiteral("2px solid ") + onPrimary : QStringLiteral("none"),
                                       QString::number(needsEdge ? 10 : 12)));
    retry_->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none;"
                                         " padding: 0 12px; }")
                              .arg(onPrimary));
    dismiss_->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"));
    // The background is painted from colors_.primary in paintEvent, so the strip itself needs a
    // repaint as well as its children.
    update();
}

// Works out the whole picture from the current state instead of from what changed, so it can be
// called at any time and calling it twice does no harm.
void UpdateBanner::render() {
    const UpdateState& state = controller_.state();
    setVisible(state.showBanner());
    // While hidden, the widgets keep their old texts and visibility; the next render that shows
    // the banner sets them again.
    if (!state.showBanner()) return;

    const UpdatePhase phase = state.phase;
    const bool offering = phase == UpdatePhase::available;
    const bool failed = phase == UpdatePhase::error;
    // Offering, failed and busy exclude each other, as each stands for different phases. Busy
    // leaves no button visible, so a running download or launch cannot be started again or
    // dismissed from here.
    const bool busy = phase == UpdatePhase::downloading || phase == UpdatePhase::launching;
    updateIcon_->setVisible(offering);
    errorIcon_->setVisible(failed);
    busy_->setVisible(busy);
    version_->setVisible(offering);
    updateNow_->setVisible(offering);
    retry_->setVisible(failed);
    dismiss_->setVisible(offering || failed);

    // Set on every render instead of once in the constructor, so bi() is asked again each time.
    updateNow_->setText(bi(QStringLiteral("حدّث الآن"), QStringLiteral("Update now")));
    retry_->setText(bi(QStringLiteral("إعادة المحاولة"), QStringLiteral("Retry")));
    dismiss_->setToolTip(bi(QStringLiteral("لاحقًا"), QStringLiteral("Later")));

    switch (phase) {
    case UpdatePhase::available:
        // The sentence ends in the word for "Version" because the number follows in its own label:
        // "A new update is available — Version 0.1.2".
        message_->setText(bi(QStringLiteral("يتوفّر تحديث جديد"), QStringLiteral("A new update is available")) +
                          QStringLiteral(" — ") + bi(QStringLiteral("الإصدار"), QStringLiteral("Version")));
        // The info is optional, so without it the label is emptied instead of keeping an earlier
        // version.
        version_->setText(state.info ? state.info->version : QString());
        break;
    case UpdatePhase::downloading:
        message_->setText(downloadingText(state.progress));
        break;
    case UpdatePhase::launching:
        message_->setText(bi(QStringLiteral("جارٍ التثبيت — سيُعاد تشغيل التطبيق"),
                             QStringLiteral("Installing — the app will restart")));
        break;
    case UpdatePhase::error:
        message_->setText(bi(QStringLiteral("تعذّر التحديث. حاول مرة أخرى."),
                             QStringLiteral("Update failed. Please try again.")));
        break;
    // No message is set for these phases, and the flags above leave the icons and buttons hidden
    // too.
    case UpdatePhase::checking:
    case UpdatePhase::none:
        break;
    }
}

void UpdateBanner::paintEvent(QPaintEvent*) {
    // Fills the whole strip in the primary colour; the child widgets are then drawn over it.
    QPainter(this).fillRect(rect(), colors_.primary);
}

}  // namespace dv
