#include "features/properties/presentation/node_tree.h"

#include "features/properties/application/properties_providers.h"
#include "features/properties/domain/node_tree_order.h"
#include "features/properties/presentation/node_edit_dialog.h"
#include "features/properties/presentation/unit_detail_dialog.h"
#include "features/properties/presentation/unit_status_labels.h"
#include "features/seam/feature_services.h"
#include "features/seam/navigator.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_confirm.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/dv_link_chip.h"
#include "ui/components/dv_pill.h"
#include "ui/components/elided_label.h"
#include "ui/components/snack_bars.h"
#include "ui/components/tap_area.h"
#include "ui/form/dv_form_dialog.h"
#include "ui/theme/dv_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QToolButton>

namespace dv {
namespace {

constexpr int kIndent = 24;

template <typename D>
D* opened(D* dialog) {
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

QString rentableText(bool rentable) {
    const QString text = bi(QStringLiteral("قابل للتأجير"), QStringLiteral("Rentable"));
    return rentable ? QStringLiteral("✓ ") + text : text;
}

}  // namespace

NodeTree::NodeTree(FeatureServices& services, std::function<void(const QString&)> addChild, QWidget* parent)
    : QWidget(parent), services_(services), addChild_(std::move(addChild)), column_(new QVBoxLayout(this)), menu_(new QMenu(this)) {
    column_->setContentsMargins(0, 4, 0, 4);
    column_->setSpacing(0);
    rebuild();
}

NodeTree::~NodeTree() = default;

void NodeTree::setInputs(std::vector<PropertyNode> nodes, QHash<QString, NodeStatus> statusByNode,
                         QHash<QString, UnitTenancy> tenancies) {
    // Each of the host's three queries reports on its own: draw only what changed.
    if (!lines_.isEmpty() && nodes == nodes_ && statusByNode == statuses_ && tenancies == tenancies_) return;
    nodes_ = std::move(nodes);
    statuses_ = std::move(statusByNode);
    tenancies_ = std::move(tenancies);
    rebuild();
}

std::vector<std::pair<QString, int>> NodeTree::lines() const { return order_; }
QWidget* NodeTree::line(const QString& nodeId) const { return lines_.value(nodeId); }
bool NodeTree::showsEmptyIcon() const { return empty_ != nullptr; }

DvPill* NodeTree::pill(const QString& nodeId) const {
    QWidget* l = line(nodeId);
    return l ? l->findChild<DvPill*>() : nullptr;
}
DvLinkChip* NodeTree::tenantChip(const QString& nodeId) const {
    QWidget* l = line(nodeId);
    return l ? l->findChild<DvLinkChip*>(QStringLiteral("tenantChip")) : nullptr;
}
DvLinkChip* NodeTree::contractChip(const QString& nodeId) const {
    QWidget* l = line(nodeId);
    return l ? l->findChild<DvLinkChip*>(QStringLiteral("contractChip")) : nullptr;
}

const PropertyNode* NodeTree::nodeOf(const QString& nodeId) const {
    for (const PropertyNode& n : nodes_)
        if (n.id == nodeId) return &n;
    return nullptr;
}

std::optional<NodeStatus> NodeTree::statusOf(const QString& nodeId) const {
    if (auto it = statuses_.constFind(nodeId); it != statuses_.constEnd()) return *it;
    return std::nullopt;
}

void NodeTree::rebuild() {
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    lines_.clear();
    order_.clear();
    empty_ = nullptr;
    if (nodes_.empty()) {
        auto* icon = new DvIconView(DvIcon::AccountTree, &AppColorTokens::textSubtle, 40);
        auto* holder = new QWidget;
        auto* box = new QHBoxLayout(holder);
        box->setContentsMargins(16, 40, 16, 40);
        box->addWidget(icon, 0, Qt::AlignCenter);
        column_->addWidget(holder);
        empty_ = holder;
        return;
    }
    for (const NodeTreeLine& l : nodeTreeOrder(nodes_)) {
        const PropertyNode& node = nodes_[l.index];
        QWidget* w = buildLine(node, l.depth);
        lines_.insert(node.id, w);
        order_.emplace_back(node.id, l.depth);
        column_->addWidget(w);
    }
}

QWidget* NodeTree::buildLine(const PropertyNode& node, int depth) {
    const QString id = node.id;
    auto* line = new TapArea([this, id] { openDetail(id); });
    line->setObjectName(QStringLiteral("node-") + id);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(12, 4, 4, 4);
    row->setSpacing(8);
    // A spacing item, not a margin: box layouts put it at the start edge in either direction.
    row->addSpacing(kIndent * depth);
    row->addWidget(new DvIconView(node.isRentable ? DvIcon::Door : DvIcon::Layers,
                                  node.isRentable ? &AppColorTokens::primary : &AppColorTokens::textSubtle, 18));
    auto* name = new ElidedLabel(node.name, 14, &AppColorTokens::textPrimary);
    name->setObjectName(QStringLiteral("nodeName"));
    row->addWidget(name, 0);
    if (node.code && !node.code->isEmpty()) {
        auto* code = new ElidedLabel(*node.code, 12, &AppColorTokens::textSubtle);
        code->setObjectName(QStringLiteral("nodeCode"));
        code->setCodeFace(true);
        code->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(code);
    }
    if (const std::optional<NodeStatus> status = statusOf(id); status && node.isRentable) {
        const StatusPill p = nodeStatusPill(*status);
        row->addWidget(new DvPill(p.label, p.tone));
    }
    if (auto it = tenancies_.constFind(id); it != tenancies_.constEnd()) {
        Navigator* navigator = &services_.navigator();
        const QString tenantPath = QStringLiteral("/tenants/") + it->tenantId;
        const QString contractPath = QStringLiteral("/contracts/") + it->contractId;
        auto* tenant = new DvLinkChip(DvIcon::Person, it->tenantName, bi(QStringLiteral("المستأجر"), QStringLiteral("Tenant")),
                                      [navigator, tenantPath] { navigator->go(tenantPath); });
        tenant->setObjectName(QStringLiteral("tenantChip"));
        auto* contract = new DvLinkChip(DvIcon::Document, it->contractNo, bi(QStringLiteral("العقد"), QStringLiteral("Contract")),
                                        [navigator, contractPath] { navigator->go(contractPath); }, true);
        contract->setObjectName(QStringLiteral("contractChip"));
        contract->setMinimumSize(contract->sizeHint());
        row->addWidget(tenant, 0);
        row->addWidget(contract, 0);
    }
    row->addStretch(1);
    auto* more = new QToolButton;
    more->setObjectName(QStringLiteral("nodeMenu"));
    more->setAutoRaise(true);
    more->setIcon(dvIcon(DvIcon::MoreHoriz, DvTheme::tokens().textMuted, 18));
    connect(more, &QToolButton::clicked, this, [this, id, more] { showMenu(id, more); });
    row->addWidget(more);
    return line;
}

QStringList NodeTree::menuTexts(const QString& nodeId) const {
    const PropertyNode* node = nodeOf(nodeId);
    if (!node) return {};
    return {bi(QStringLiteral("تعديل"), QStringLiteral("Edit")), bi(QStringLiteral("إضافة وحدة فرعية"), QStringLiteral("Add child")),
            bi(QStringLiteral("إعادة تسمية"), QStringLiteral("Rename")), rentableText(node->isRentable),
            bi(QStringLiteral("حذف"), QStringLiteral("Delete"))};
}

// One menu for the whole tree, opened without a nested event loop: a commit
// that redraws the lines while it is open cannot delete it.
void NodeTree::showMenu(const QString& nodeId, QWidget* button) {
    menu_->clear();
    const QStringList texts = menuTexts(nodeId);
    const char* values[] = {"edit", "add", "rename", "rentable", "archive"};
    for (int i = 0; i < texts.size(); ++i) {
        const QString value = QString::fromLatin1(values[i]);
        QAction* a = menu_->addAction(texts[i], this, [this, nodeId, value] { runAction(nodeId, value); });
        a->setData(value);
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    menu_->popup(button->mapToGlobal(QPoint(rtl ? button->width() : 0, button->height())));
}

QWidget* NodeTree::runAction(const QString& nodeId, const QString& action) {
    const PropertyNode* found = nodeOf(nodeId);
    if (!found) return nullptr;
    const PropertyNode node = *found;
    const PropertiesRepository& repo = services_.get<PropertiesProviders>().propertiesRepositoryProvider();
    SnackBars* snacks = &services_.snackBars();
    if (action == QLatin1String("edit"))
        return opened(new NodeEditDialog(services_, node, statusOf(node.id) == NodeStatus::Occupied, this));
    if (action == QLatin1String("add")) {
        addChild_(node.id);
        return nullptr;
    }
    if (action == QLatin1String("rentable")) {
        repo.setRentable(node.id, !node.isRentable).then(this, [snacks](const VoidResult& r) {
            if (r.isErr()) snacks->showFailure(r.failure());
        });
        return nullptr;
    }
    if (action == QLatin1String("rename")) {
        auto* dialog = new DvFormDialog(bi(QStringLiteral("إعادة تسمية"), QStringLiteral("Rename")), this);
        auto* field = new QLineEdit(node.name);
        dialog->addField(QStringLiteral("name"), QString(), field);
        field->setFocus();
        field->selectAll();
        // An empty name is refused here: nothing is called.
        dialog->setCheck(QStringLiteral("name"), [field]() -> std::optional<QString> {
            if (field->text().trimmed().isEmpty()) return QStringLiteral("requiredField");
            return std::nullopt;
        });
        dialog->setClosesOnFailure([snacks](const AppFailure& f) { snacks->showFailure(f); });
        const PropertiesRepository* r = &repo;
        dialog->onSubmit<Unit>([r, id = node.id, field] { return r->renameNode(id, field->text()); });
        return opened(dialog);
    }
    if (action == QLatin1String("archive")) {
        const QString name = node.name;
        const QString id = node.id;
        return askToConfirm(this, bi(QStringLiteral("حذف العنصر؟"), QStringLiteral("Delete this item?")),
                            bi(QStringLiteral("سيُحذف «") + name + QStringLiteral("» وكل العناصر بداخله. لا يمكن التراجع."),
                               QLatin1Char('"') + name + QStringLiteral("\" and everything inside it will be deleted. This cannot be undone.")),
                            bi(QStringLiteral("حذف"), QStringLiteral("Delete")),
                            [this, id] {
                                const PropertiesRepository& r = services_.get<PropertiesProviders>().propertiesRepositoryProvider();
                                SnackBars* bars = &services_.snackBars();
                                r.archiveNode(id).then(this, [bars](const VoidResult& result) {
                                    if (result.isOk()) return bars->show(bi(QStringLiteral("تم الحذف"), QStringLiteral("Deleted")));
                                    const AppFailure& f = result.failure();
                                    if (const auto* conflict = f.as<ConflictFailure>())
                                        return bars->show(bi(QStringLiteral("الوحدة مرتبطة بعقد ساري: "),
                                                             QStringLiteral("Unit already under active contract: ")) +
                                                          conflict->detail.value_or(QString()));
                                    bars->showFailure(f);
                                });
                            },
                            true);
    }
    return nullptr;
}

QWidget* NodeTree::openDetail(const QString& nodeId) {
    const PropertyNode* node = nodeOf(nodeId);
    if (!node) return nullptr;
    std::optional<UnitTenancy> tenancy;
    if (auto it = tenancies_.constFind(nodeId); it != tenancies_.constEnd()) tenancy = *it;
    return opened(new UnitDetailDialog(services_, *node, statusOf(nodeId), tenancy, this));
}

}  // namespace dv
