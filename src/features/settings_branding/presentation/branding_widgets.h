#pragma once

#include "core/pdf/doc_brand.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QToolButton;

namespace dv {

// A label of the branding views: `px` points, tone "muted" or "subtle".
QLabel* brandingLabel(const QString& text, qreal px, const char* tone);

// Decodes image bytes on a worker thread; `done` runs on `context`'s thread
// while it lives, with a null image for bytes that are no image.
void decodeImageOffThread(QObject* context, const QByteArray& bytes, std::function<void(const QImage&)> done);

// The three images of a brand, in the order of the views.
struct BrandImageKind {
    int item;  // DesignerItem
    QString ar, en, category;
};
const std::array<BrandImageKind, 3>& brandImageKinds();

// The letterhead style segments "Name", "Logo", "Logo + name": the last two
// only with a logo; selected is the brand's style with a logo, else "name".
class HeaderStyleChoice final : public QWidget {
    Q_OBJECT
public:
    explicit HeaderStyleChoice(QWidget* parent = nullptr);
    void setBrand(const DocBrand& brand);
    QAbstractButton* button(const QString& style) const;

signals:
    void chosen(const QString& style);

private:
    QButtonGroup* group_;
};

// One image line: its label, optionally a 64 x 30 thumbnail, an upload button
// and, when the image exists, a delete button.
class BrandImageRow final : public QWidget {
    Q_OBJECT
public:
    BrandImageRow(const BrandImageKind& kind, int labelWidth, bool thumbnail, QWidget* parent = nullptr);
    void setImage(const std::optional<QByteArray>& bytes);
    QToolButton* uploadButton() const { return upload_; }
    QToolButton* deleteButton() const { return delete_; }
    QLabel* thumbnail() const { return thumb_; }

signals:
    void uploadClicked();
    void deleteClicked();

private:
    QLabel* thumb_ = nullptr;
    QWidget* placeholder_ = nullptr;  // the empty thumbnail's icon
    QToolButton* upload_;
    QToolButton* delete_;
    QByteArray shown_;
};

// The picker's extensions for brand images.
QStringList brandImageExtensions();

}  // namespace dv
