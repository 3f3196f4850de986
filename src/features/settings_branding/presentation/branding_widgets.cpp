/*
 * Provides the parts the branding views are built from: toned labels, image decoding away from the
 * interface thread, the list of brand images, the letterhead style choice and the image row. The
 * two widgets save nothing themselves: the owner fills them through setBrand and setImage, and
 * they answer with signals that the owner turns into changes. A picture goes from setImage through
 * decodeImageOffThread and back to the thumbnail, where it is used only if it is still the one
 * last set.
 */
#include "features/settings_branding/presentation/branding_widgets.h"

#include "core/async/continue_on.h"
#include "features/settings_branding/data/doc_brand_repository.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/widget_font.h"
#include "ui/icons/token_icon.h"
#include "ui/tokens/on_primary_soft.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QtConcurrent>

namespace dv {

// The label is returned without a parent; the caller must put it in a layout or otherwise take
// ownership.
QLabel* brandingLabel(const QString& text, qreal px, const char* tone) {
    auto* label = new QLabel(text);
    setWidgetFont(label, [px] { return DvTheme::font(px); });
    label->setProperty("dvTone", QString::fromLatin1(tone));
    label->setWordWrap(true);
    return label;
}

void decodeImageOffThread(QObject* context, const QByteArray& bytes, std::function<void(const QImage&)> done) {
    // Turns null when the context is deleted during decoding, so done is not run with captures
    // that point to a dead widget.
    QPointer<QObject> alive(context);
    // The worker holds its own QByteArray, so the caller's may go away meanwhile. It makes a
    // QImage because a QPixmap belongs to the interface thread; bytes that cannot be loaded leave
    // the image null.
    continueOn(QtConcurrent::run([bytes] {
        QImage image;
        image.loadFromData(bytes);
        return image;
    }), context, [alive, done](const QImage& image) {
        if (alive) done(image);
    });
}

const std::array<BrandImageKind, 3>& brandImageKinds() {
    // Built once, on the first call. The order is part of the contract: DocBrandCard makes its
    // rows from it and then fills rows 0, 1 and 2 with logo, signature and stamp.
    static const std::array<BrandImageKind, 3> kinds{{
        {0, QStringLiteral("الشعار"), QStringLiteral("Logo"), DocBrandRepository::kLogo},
        {2, QStringLiteral("التوقيع"), QStringLiteral("Signature"), DocBrandRepository::kSignature},
        {3, QStringLiteral("الختم"), QStringLiteral("Stamp"), DocBrandRepository::kStamp},
    }};
    return kinds;
}

QStringList brandImageExtensions() {
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp")};
}

HeaderStyleChoice::HeaderStyleChoice(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    group_->setExclusive(true);
    const AppColorTokens& t = DvTheme::tokens();
    setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; padding: 4px 12px; }"
                                 "QPushButton:checked { background: %2; color: %3; font-weight: 600; }"
                                 "QPushButton:disabled { color: %4; }")
                      .arg(t.border.name(), t.primarySoft.name(), onPrimarySoft(t).name(), t.textSubtle.name()));
    const std::array<std::array<QString, 3>, 3> texts{{
        {QStringLiteral("name"), QStringLiteral("الاسم"), QStringLiteral("Name")},
        {QStringLiteral("logo"), QStringLiteral("الشعار"), QStringLiteral("Logo")},
        {QStringLiteral("logo_name"), QStringLiteral("الشعار والاسم"), QStringLiteral("Logo + name")},
    }};
    for (const auto& [value, ar, en] : texts) {
        auto* b = new QPushButton(bi(ar, en));
        b->setObjectName(QStringLiteral("headerStyle.") + value);
        b->setCheckable(true);
        // The style value travels with the button, so clicks, setBrand and button() work with
        // "logo_name" and not with the translated caption.
        b->setProperty("headerStyle", value);
        group_->addButton(b);
        row->addWidget(b);
    }
    row->addStretch();
    // buttonClicked comes from a click and not from setChecked, so showing a brand through
    // setBrand does not emit chosen and start another save.
    connect(group_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { emit chosen(b->property("headerStyle").toString()); });
}

void HeaderStyleChoice::setBrand(const DocBrand& brand) {
    const bool logo = brand.logo.has_value();
    // Without a logo, a brand whose style is "logo_name" is shown as "name". The brand itself is
    // not altered, so its own style is selected again once a logo is there.
    const QString selected = logo ? brand.headerStyle : QStringLiteral("name");
    for (QAbstractButton* b : group_->buttons()) {
        const QString value = b->property("headerStyle").toString();
        b->setEnabled(value == QLatin1String("name") || logo);
        // An exclusive group ignores unchecking its checked button; that one goes off when another
        // is checked. The order of the loop therefore does not matter, and a style that matches no
        // button leaves the earlier selection.
        b->setChecked(value == selected);
    }
}

// Gives nullptr for a style that has no button.
QAbstractButton* HeaderStyleChoice::button(const QString& style) const {
    for (QAbstractButton* b : group_->buttons())
        if (b->property("headerStyle").toString() == style) return b;
    return nullptr;
}

BrandImageRow::BrandImageRow(const BrandImageKind& kind, int labelWidth, bool thumbnail, QWidget* parent)
    : QWidget(parent), upload_(new QToolButton), delete_(new QToolButton) {
    setObjectName(QStringLiteral("imageRow.") + kind.category);
    const AppColorTokens& t = DvTheme::tokens();
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 3, 0, 3);
    line->setSpacing(0);
    QLabel* label = brandingLabel(bi(kind.ar, kind.en), 12, "muted");
    label->setFixedWidth(labelWidth);
    line->addWidget(label);
    // Without a thumbnail, thumb_ and placeholder_ stay null and setImage only switches the delete
    // button.
    if (thumbnail) {
        thumb_ = new QLabel;
        thumb_->setObjectName(QStringLiteral("thumbnail"));
        thumb_->setFixedSize(64, 30);
        thumb_->setAlignment(Qt::AlignCenter);
        // Reads the tokens anew at each theme change. The label is the connection's context, so
        // the captured pointer is not used after the label is gone.
        const auto frame = [thumb = thumb_] {
            const AppColorTokens& now = DvTheme::tokens();
            thumb->setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; border-radius: 5px;")
                                     .arg(now.background.name(), now.divider.name()));
        };
        frame();
        connect(&DvTheme::instance(), &DvTheme::changed, thumb_, frame);
        placeholder_ = new DvIconView(DvIcon::Inbox, &AppColorTokens::textSubtle, 14);
        // The icon lies inside the label, on top of its pixmap area, so setImage has to hide it
        // when a picture is shown.
        auto* centre = new QHBoxLayout(thumb_);
        centre->setContentsMargins(0, 0, 0, 0);
        centre->addWidget(placeholder_, 0, Qt::AlignCenter);
        line->addWidget(thumb_);
        line->addSpacing(8);
        setImage(std::nullopt);
    }
    upload_->setObjectName(QStringLiteral("upload"));
    upload_->setIcon(dvIcon(DvIcon::Add, &AppColorTokens::textMuted, 16));
    upload_->setToolTip(bi(QStringLiteral("رفع صورة"), QStringLiteral("Upload image")));
    upload_->setAutoRaise(true);
    delete_->setObjectName(QStringLiteral("delete"));
    delete_->setIcon(dvIcon(DvIcon::Delete, &AppColorTokens::textSubtle, 16));
    delete_->setToolTip(bi(QStringLiteral("حذف"), QStringLiteral("Delete")));
    delete_->setAutoRaise(true);
    delete_->hide();
    connect(upload_, &QToolButton::clicked, this, &BrandImageRow::uploadClicked);
    connect(delete_, &QToolButton::clicked, this, &BrandImageRow::deleteClicked);
    line->addWidget(upload_);
    line->addWidget(delete_);
    line->addStretch();
}

void BrandImageRow::setImage(const std::optional<QByteArray>& bytes) {
    delete_->setVisible(bytes.has_value());
    if (!thumb_) return;
    const QByteArray now = bytes.value_or(QByteArray());
    // Skips decoding when the same bytes come again, as happens when another part of the brand
    // changes. No image gives a null array, which goes on to the placeholder.
    if (!now.isNull() && now == shown_) return;
    // Must be set before decoding starts, as the callback compares with it. If image A is replaced
    // by B while A is decoding, A's result is dropped, whichever finishes first; a removal drops
    // it too.
    shown_ = now;
    const auto placeholder = [this] {
        thumb_->clear();
        placeholder_->show();
    };
    if (!bytes) return placeholder();
    QPointer<BrandImageRow> self(this);
    decodeImageOffThread(this, now, [self, now, placeholder](const QImage& image) {
        // The placeholder lambda holds a plain this, so self has to be tested before it is called.
        if (!self || self->shown_ != now) return;  // replaced meanwhile
        if (image.isNull()) return placeholder();
        self->placeholder_->hide();
        // 62 x 28 is the 64 x 30 label less its 1-pixel border on each side. The aspect ratio is
        // kept: a 310 x 100 image becomes 62 x 20.
        self->thumb_->setPixmap(QPixmap::fromImage(image.scaled(62, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    });
}

}  // namespace dv
