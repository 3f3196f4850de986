/*
 * Gathers a new contract's inputs in form fields and, on submit, passes them to the contracts
 * repository for activation. Two live queries owned by the dialog feed the unit and tenant lists;
 * each change signal rebuilds its list through refill, which tries to keep the current choice. The
 * combo boxes store an id or code as item data beside the visible text, and the submit action
 * reads that data rather than the text. The constructor works in order: fields, checks, submit
 * action, signal connections, then a first fill of both lists.
 */
#include "features/contracts/presentation/new_contract_dialog.h"

#include "core/formatting/money_text.h"
#include "features/contracts/application/contract_term_defaults.h"
#include "features/contracts/data/contracts_repository.h"
#include "features/contracts/presentation/parts/contract_labels.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_dual_date_picker.h"
#include "ui/form/amount_check.h"
#include "ui/theme/text_styles.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace dv {

namespace {

// The returned widget has no parent until a layout takes it in; from then on it owns the caption
// and the editor, so they are destroyed with it.
QWidget* captioned(const QString& caption, QWidget* editor) {
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new QLabel(caption);
    setTextStyle(label, DvTextStyle::BodySmall);
    label->setBuddy(editor);
    column->addWidget(label);
    column->addWidget(editor);
    return box;
}

QWidget* sideBySide(QWidget* a, QWidget* b) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(a, 1);
    layout->addWidget(b, 1);
    return row;
}

// Keeps the chosen id across a refill of the list.
void refill(QComboBox* box, const QList<QPair<QString, QString>>& items) {
    // The id must be read before clear(), which drops the item data. With "u2" chosen at index 1,
    // a refill to u0, u1, u2 selects index 2; if "u2" is gone, findData gives -1 and the box shows
    // no choice.
    const QVariant chosen = box->currentData();
    // Blocks the box's signals for the whole refill, so listeners hear neither the passing empty
    // state nor the index set at the end.
    QSignalBlocker block(box);
    box->clear();
    for (const auto& [id, text] : items) box->addItem(text, id);
    box->setCurrentIndex(chosen.isValid() ? box->findData(chosen) : -1);
}

// Builds a check that looks at the box each time it is called, so it sees the latest choice. It
// holds a plain pointer, so the box must live as long as the check. An empty result means no
// error; otherwise it returns an error code, not display text.
std::function<std::optional<QString>()> chosen(const QComboBox* box) {
    return [box]() -> std::optional<QString> {
        if (box->currentIndex() < 0) return QStringLiteral("requiredField");
        return std::nullopt;
    };
}

}  // namespace

// Takes over both queries but keeps only a reference to the repository, which must therefore
// outlive any submit. The start field opens on today and the end field on the default end counted
// from today.
NewContractDialog::NewContractDialog(ContractsRepository& contracts, std::unique_ptr<LiveQuery<std::vector<RentableUnit>>> units,
                                     std::unique_ptr<LiveQuery<std::vector<TenantListItem>>> tenants, QDate today,
                                     std::function<void()> onActivated, QWidget* parent)
    : DvFormDialog(bi(QStringLiteral("عقد جديد"), QStringLiteral("New contract")), parent),
      units_(std::move(units)),
      tenants_(std::move(tenants)),
      unit_(new QComboBox),
      tenant_(new QComboBox),
      start_(new DvDualDateField(bi(QStringLiteral("تاريخ البداية"), QStringLiteral("Start date")), today)),
      end_(new DvDualDateField(bi(QStringLiteral("تاريخ النهاية"), QStringLiteral("End date")), defaultContractEnd(today))),
      calendar_(new QComboBox),
      rent_(new QLineEdit),
      frequency_(new QComboBox),
      vat_(new QButtonGroup(this)) {
    setMinimumWidth(520);
    addField(QStringLiteral("unit"), bi(QStringLiteral("الوحدة"), QStringLiteral("Unit")), unit_);
    addField(QStringLiteral("tenant"), bi(QStringLiteral("المستأجر"), QStringLiteral("Tenant")), tenant_);
    addRow(sideBySide(start_, end_));
    // Qt selects the first item added to an empty combo box that has no placeholder, so the
    // calendar starts on Gregorian and the frequency list below on its first entry, monthly.
    calendar_->addItem(calendarText(QStringLiteral("gregorian")), QStringLiteral("gregorian"));
    calendar_->addItem(calendarText(QStringLiteral("hijri")), QStringLiteral("hijri"));
    addField(QStringLiteral("calendar"), bi(QStringLiteral("التقويم"), QStringLiteral("Calendar")), calendar_);

    // The rent with its currency beside the frequency; its error line under both.
    auto* rentBox = new QWidget;
    auto* rentRow = new QHBoxLayout(rentBox);
    rentRow->setContentsMargins(0, 0, 0, 0);
    rentRow->setSpacing(6);
    rentRow->addWidget(rent_, 1);
    auto* currency = new QLabel(currentCurrencyWord());
    currency->setProperty("dvTone", QStringLiteral("muted"));
    rentRow->addWidget(currency);
    for (const auto& [code, label] : offeredFrequencies()) frequency_->addItem(label, code);
    addField(QStringLiteral("rentText"), QString(),
             sideBySide(captioned(bi(QStringLiteral("قيمة الإيجار لكل فترة"), QStringLiteral("Rent (per period)")), rentBox),
                        captioned(bi(QStringLiteral("دورية السداد"), QStringLiteral("Payment frequency")), frequency_)));

    auto* vatRow = new QWidget;
    auto* segments = new QHBoxLayout(vatRow);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    int id = 0;
    // The order fixes the button ids: exempt gets 0 and standard gets 1. The submit action and
    // commercialButton both rely on id 1 being the standard treatment.
    for (const char* treatment : {"exempt", "standard"}) {
        auto* b = new QPushButton(vatTreatmentText(QString::fromLatin1(treatment)));
        b->setCheckable(true);
        vat_->addButton(b, id++);
        segments->addWidget(b);
    }
    segments->addStretch();
    // A button group is exclusive by default, so checking one here means exactly one treatment is
    // selected from the start.
    vat_->button(0)->setChecked(true);
    addRow(vatRow);

    // Shown while the index is -1, which is how refill leaves the unit and tenant boxes when
    // nothing is chosen.
    unit_->setPlaceholderText(QStringLiteral("—"));
    tenant_->setPlaceholderText(QStringLiteral("—"));
    // The keys of these checks repeat those given to addField.
    setCheck(QStringLiteral("unit"), chosen(unit_));
    setCheck(QStringLiteral("tenant"), chosen(tenant_));
    setCheck(QStringLiteral("rentText"), [this] { return amountFieldError(rent_->text(), true); });
    setErrorText(QStringLiteral("unitAlreadyUnderContract"), QStringLiteral("الوحدة مرتبطة بعقد ساري: %1"),
                 QStringLiteral("Unit already under active contract: %1"));
    onSubmit<QString>(
        [this, &contracts] {
            // The fields are read when this runs, not when the dialog is built. The end date goes
            // in before the start date, and several arguments are strings, so a swapped pair would
            // still compile. The rent is dereferenced directly, so its text has to parse by this
            // point.
            return contracts.activateNew(calendar_->currentData().toString(), end_->value(), frequency_->currentData().toString(),
                                         unit_->currentData().toString(), *parseMoney(rent_->text()), start_->value(),
                                         tenant_->currentData().toString(),
                                         vat_->checkedId() == 1 ? QStringLiteral("standard") : QStringLiteral("exempt"));
        },
        [onActivated = std::move(onActivated)](const QString&) {
            if (onActivated) onActivated();
        });

    // The proposed end follows the calendar until the user picks an end of their own.
    connect(end_, &DvDualDateField::changed, this, [this] { endEdited_ = true; });
    // Connected after the calendar items were added, so the automatic first selection does not
    // trigger it. It uses the start date as it stands at that moment.
    connect(calendar_, &QComboBox::currentIndexChanged, this, [this] {
        if (!endEdited_) end_->setValue(defaultContractEnd(start_->value(), calendar_->currentData().toString()));
    });

    // The lists are also filled directly below, because a query may already hold its rows before
    // the dialog starts listening.
    connect(units_.get(), &LiveQueryBase::changed, this, &NewContractDialog::fillUnits);
    connect(tenants_.get(), &LiveQueryBase::changed, this, &NewContractDialog::fillTenants);
    fillUnits();
    fillTenants();
}

NewContractDialog::~NewContractDialog() = default;

QPushButton* NewContractDialog::commercialButton() const { return qobject_cast<QPushButton*>(vat_->button(1)); }

// An unknown id makes findData return -1, so a false result also clears whatever was chosen
// before. chooseTenant behaves the same way.
bool NewContractDialog::chooseUnit(const QString& id) {
    unit_->setCurrentIndex(unit_->findData(id));
    return unit_->currentIndex() >= 0;
}

bool NewContractDialog::chooseTenant(const QString& id) {
    tenant_->setCurrentIndex(tenant_->findData(id));
    return tenant_->currentIndex() >= 0;
}

// While the query has no value the list is empty, which also drops the choice. Each entry reads as
// the property name, a dash and the unit's name, with the unit's id as item data.
void NewContractDialog::fillUnits() {
    QList<QPair<QString, QString>> items;
    if (const auto& rows = units_->value())
        for (const auto& [node, propertyName] : *rows) items.append({node.id, propertyName + QStringLiteral(" — ") + node.name});
    refill(unit_, items);
}

void NewContractDialog::fillTenants() {
    QList<QPair<QString, QString>> items;
    if (const auto& rows = tenants_->value())
        for (const TenantListItem& t : *rows) items.append({t.tenant.id, t.tenant.fullNameAr});
    refill(tenant_, items);
}

}  // namespace dv
