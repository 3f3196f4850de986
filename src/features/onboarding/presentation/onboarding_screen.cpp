/*
 * Shows the four wizard steps in one card and keeps it in line with an OnboardingFlow that holds
 * the state. Edits are written into the flow's fields as they happen, and the buttons call its
 * back() and next(). The flow answers with changed(), upon which sync() reads its step, error and
 * busy state and updates the widgets. The steps are built once and only shown or hidden, so what
 * was typed survives moving back and forth.
 */
#include "features/onboarding/presentation/onboarding_screen.h"

#include "features/onboarding/application/onboarding_flow.h"
#include "features/onboarding/presentation/onboarding_notice.h"
#include "features/onboarding/presentation/onboarding_step_indicator.h"
#include "features/settings_branding/application/app_prefs.h"
#include "l10n/bi_text.h"
#include "ui/brand/dalvor_logo.h"
#include "ui/components/centered_scroll.h"
#include "ui/theme/text_styles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace dv {
namespace {

// The column of the fixed-width card. A centring layout asks for the card's
// height at its own full width; answering for the card's width keeps wrapped
// texts from being cut.
class CardColumn final : public QVBoxLayout {
public:
    CardColumn(QWidget* card, int contentWidth) : QVBoxLayout(card), contentWidth_(contentWidth) {}
    // Wider requests are capped and narrower ones pass unchanged: with a content width of 496, 900
    // is answered for 496 and 300 for 300.
    int heightForWidth(int w) const override { return QVBoxLayout::heightForWidth(std::min(w, contentWidth_)); }
    int minimumHeightForWidth(int w) const override {
        return QVBoxLayout::minimumHeightForWidth(std::min(w, contentWidth_));
    }

private:
    int contentWidth_;
};

// A bare column on a new widget: the frame of each step and labelled field.
QVBoxLayout* columnOn(QWidget* box, int spacing) {
    auto* column = new QVBoxLayout(box);
    // The style's default margins would otherwise inset each nested box a little further.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A field with its label above it, as the other forms of the application.
QWidget* labelled(const QString& label, QWidget* field) {
    // Made without a parent; it gets one when the caller puts it into a layout that belongs to a
    // widget.
    auto* box = new QWidget;
    auto* column = columnOn(box, 4);
    auto* title = new QLabel(label);
    title->setProperty("dvTone", QStringLiteral("muted"));
    // Ties the label to its field for keyboard mnemonics and assistive technology.
    title->setBuddy(field);
    column->addWidget(title);
    column->addWidget(field);
    return box;
}

// Makes a line edit that starts with the flow's current text and reports each edit to onEdit. It
// listens to textEdited, which fires for the user's changes but not for setText. The field is also
// the connection's context, so the callback goes when the field does.
QLineEdit* textField(const QString& objectName, const QString& text, std::function<void(const QString&)> onEdit) {
    auto* field = new QLineEdit(text);
    field->setObjectName(objectName);
    QObject::connect(field, &QLineEdit::textEdited, field, std::move(onEdit));
    return field;
}

void setButtonKind(QPushButton* b, const char* kind) {
    // Style sheet rules that select on a property are not evaluated again when the property
    // changes, hence the unpolish and polish after it.
    b->setProperty("dvButton", QString::fromLatin1(kind));
    b->style()->unpolish(b);
    b->style()->polish(b);
}

}  // namespace

// The flow and next_ must exist before the step builders run: the builders read the flow's fields
// and connect the Enter key to next_. The language callback refers to the AppPrefs object itself
// and reads the locale when finishing, so the preferences must outlive the screen.
OnboardingScreen::OnboardingScreen(AppPrefs& prefs, SecureStore& secureStore, OrganizationRepository& organizations,
                                   QWidget* parent)
    : QWidget(parent),
      prefs_(prefs),
      flow_(new OnboardingFlow(organizations, secureStore, [&prefs] { return prefs.state().locale; }, this)),
      indicator_(new OnboardingStepIndicator),
      error_(new QLabel),
      back_(new QPushButton(bi(QStringLiteral("رجوع"), QStringLiteral("Back")))),
      next_(new QPushButton) {
    setProperty("dvSurface", QStringLiteral("background"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    auto* card = new QFrame;
    card->setProperty("dvPanel", true);
    card->setFixedWidth(560);
    // 560 less the two side margins of 32 is 496.
    auto* column = new CardColumn(card, 560 - 2 * 32);
    column->setContentsMargins(32, 32, 32, 32);
    // The gaps are added one by one, so that the gap above the error line can vanish together with
    // it.
    column->setSpacing(0);
    column->addWidget(new DalvorLogo(34), 0, Qt::AlignLeading);
    column->addSpacing(16);
    auto* title = new QLabel(bi(QStringLiteral("مرحبًا بك في دالفور"), QStringLiteral("Welcome to Dalvor")));
    setTextStyle(title, DvTextStyle::TitleLarge);
    column->addWidget(title);
    auto* lead = new QLabel(bi(QStringLiteral("أربع خطوات وتكون جاهزًا لإدارة أملاكك."),
                               QStringLiteral("Four steps and you are ready to manage your properties.")));
    lead->setWordWrap(true);
    setTextStyle(lead, DvTextStyle::BodySmall);
    lead->setProperty("dvTone", QStringLiteral("subtle"));
    column->addWidget(lead);
    column->addSpacing(24);
    column->addWidget(indicator_);
    column->addSpacing(24);
    // The order must follow OnboardingFlow::Step, since sync() shows the entry whose index equals
    // the flow's step.
    steps_ = {languageStep(), companyStep(), financialStep(), protectionStep()};
    for (QWidget* step : steps_) column->addWidget(step);

    // A widget rather than plain spacing, because sync() has to hide it when there is no error. It
    // is looked up there by its object name, so the two names must stay equal.
    auto* errorGap = new QWidget;
    errorGap->setObjectName(QStringLiteral("errorGap"));
    errorGap->setFixedHeight(12);
    column->addWidget(errorGap);
    error_->setObjectName(QStringLiteral("error"));
    error_->setWordWrap(true);
    setTextStyle(error_, DvTextStyle::BodySmall);
    error_->setProperty("dvTone", QStringLiteral("danger"));
    column->addWidget(error_);
    column->addSpacing(24);

    auto* buttons = new QHBoxLayout;
    back_->setObjectName(QStringLiteral("back"));
    next_->setObjectName(QStringLiteral("next"));
    setButtonKind(next_, "filled");
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(next_);
    column->addLayout(buttons);

    // This puts the card into the screen's widget tree, which has to happen before the first
    // sync(): that one searches the screen's children for the error gap and uses the result
    // without a check.
    columnOn(this, 0)->addWidget(new CenteredScroll(card));

    connect(back_, &QPushButton::clicked, flow_, &OnboardingFlow::back);
    connect(next_, &QPushButton::clicked, flow_, &OnboardingFlow::next);
    connect(flow_, &OnboardingFlow::changed, this, &OnboardingScreen::sync);
    // The flow emits nothing on construction, so the first state is applied by hand; until then
    // all four steps count as visible.
    sync();
}

QWidget* OnboardingScreen::languageStep() {
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // A button group is exclusive by default, so checking one language unchecks the other.
    auto* group = new QButtonGroup(box);
    // Any locale other than "en" counts as Arabic, so one of the two segments is selected in every
    // case.
    const bool english = prefs_.state().locale == QLatin1String("en");
    for (const auto& [code, label] : {std::pair{QStringLiteral("ar"), QStringLiteral("العربية")},
                                      std::pair{QStringLiteral("en"), QStringLiteral("English")}}) {
        auto* segment = new QPushButton(label);
        segment->setObjectName(QStringLiteral("lang-") + code);
        segment->setCheckable(true);
        // With the locale "ar", english is false: the "ar" segment compares false with false and
        // is selected, the "en" segment compares true with false and is not.
        const bool selected = (code == QLatin1String("en")) == english;
        segment->setChecked(selected);
        setButtonKind(segment, selected ? "filled" : "outlined");
        // The keyboard starts on the language in use, not simply on the first segment.
        if (selected) firstFields_[OnboardingFlow::Language] = segment;
        group->addButton(segment);
        row->addWidget(segment, 1);
        // The whole interface, this screen included, is built again in the new language.
        connect(segment, &QPushButton::clicked, this, [this, code = code] { prefs_.setLocale(code); });
    }
    return box;
}

QWidget* OnboardingScreen::companyStep() {
    auto* box = new QWidget;
    auto* column = columnOn(box, 12);
    // Both names start from the flow and are written back to it on each edit; whether the Arabic
    // one is filled in is checked only in the flow's next().
    nameAr_ = textField(QStringLiteral("nameAr"), flow_->nameAr, [this](const QString& t) { flow_->nameAr = t; });
    firstFields_[OnboardingFlow::Company] = nameAr_;
    column->addWidget(labelled(bi(QStringLiteral("اسم المنشأة (عربي)"), QStringLiteral("Company name (Arabic)")), nameAr_));
    auto* nameEn = textField(QStringLiteral("nameEn"), flow_->nameEn, [this](const QString& t) { flow_->nameEn = t; });
    column->addWidget(labelled(
        bi(QStringLiteral("اسم المنشأة (إنجليزي، اختياري)"), QStringLiteral("Company name (English, optional)")), nameEn));
    // Enter in either field acts as the button. Going through click() rather than calling the flow
    // directly means a disabled button also blocks the key.
    connect(nameAr_, &QLineEdit::returnPressed, next_, &QPushButton::click);
    connect(nameEn, &QLineEdit::returnPressed, next_, &QPushButton::click);
    return box;
}

QWidget* OnboardingScreen::financialStep() {
    auto* box = new QWidget;
    auto* column = columnOn(box, 12);
    // Display only: the field is disabled, shows its text as a placeholder and has no connection
    // to the flow, so no currency is passed on when finishing.
    auto* currency = new QLineEdit;
    currency->setEnabled(false);
    currency->setPlaceholderText(QStringLiteral("SAR — ر.س"));
    column->addWidget(labelled(bi(QStringLiteral("العملة"), QStringLiteral("Currency")), currency));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The text is kept as typed, even when it is no number; the flow checks it on leaving the step
    // and converts it only when finishing.
    auto* vat = textField(QStringLiteral("vat"), flow_->vatText, [this](const QString& t) { flow_->vatText = t; });
    firstFields_[OnboardingFlow::Financial] = vat;  // the currency field is shown disabled
    row->addWidget(labelled(bi(QStringLiteral("نسبة الضريبة %"), QStringLiteral("VAT rate %")), vat), 1);
    auto* calendar = new QComboBox;
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->addItem(bi(QStringLiteral("ميلادي"), QStringLiteral("Gregorian")), QStringLiteral("gregorian"));
    calendar->addItem(bi(QStringLiteral("هجري (أم القرى)"), QStringLiteral("Hijri (Umm al-Qura)")), QStringLiteral("hijri"));
    // Chosen by the stored code rather than by position, so the items can be reordered or
    // translated freely. It is set before the connection below, so this first choice is not
    // written back.
    calendar->setCurrentIndex(calendar->findData(flow_->calendar));
    connect(calendar, &QComboBox::currentIndexChanged, this, [this, calendar](int i) {
        // The index is -1 when nothing is selected, and the calendar then falls back to the
        // Gregorian one.
        flow_->calendar = i < 0 ? QStringLiteral("gregorian") : calendar->itemData(i).toString();
    });
    row->addWidget(labelled(bi(QStringLiteral("التقويم الافتراضي"), QStringLiteral("Default calendar")), calendar), 1);
    column->addLayout(row);
    return box;
}

QWidget* OnboardingScreen::protectionStep() {
    auto* box = new QWidget;
    auto* column = columnOn(box, 0);
    column->addWidget(new OnboardingNotice(bi(
        QStringLiteral("تُشفَّر نسخك الاحتياطية بهذه العبارة. اكتبها على ورقة واحفظها في مكان آمن — لا يمكن لأحد (ولا لنا) "
                       "استعادة نسخة بدونها."),
        QStringLiteral("Your backups are encrypted with this passphrase. Write it on paper and keep it safe — nobody "
                       "(including us) can restore a backup without it."))));
    column->addSpacing(16);
    // The passphrase goes to the flow exactly as typed. Spaces at either end count towards its
    // length and must be repeated in the confirmation.
    auto* pass = textField(QStringLiteral("passphrase"), flow_->passphrase, [this](const QString& t) { flow_->passphrase = t; });
    pass->setEchoMode(QLineEdit::Password);
    firstFields_[OnboardingFlow::Protection] = pass;
    column->addWidget(labelled(bi(QStringLiteral("عبارة مرور النسخ الاحتياطي"), QStringLiteral("Backup passphrase")), pass));
    column->addSpacing(12);
    auto* confirm =
        textField(QStringLiteral("confirmation"), flow_->confirmation, [this](const QString& t) { flow_->confirmation = t; });
    confirm->setEchoMode(QLineEdit::Password);
    column->addWidget(labelled(bi(QStringLiteral("تأكيد عبارة المرور"), QStringLiteral("Confirm passphrase")), confirm));
    column->addSpacing(12);
    auto* ack = new QCheckBox(bi(QStringLiteral("كتبتُ عبارة المرور واحتفظت بها في مكان آمن"),
                                 QStringLiteral("I wrote the passphrase down and stored it safely")));
    ack->setObjectName(QStringLiteral("acknowledged"));
    setTextStyle(ack, DvTextStyle::LabelLarge);
    // Set before the connection, so restoring the flow's value does not write it back.
    ack->setChecked(flow_->acknowledged);
    connect(ack, &QCheckBox::toggled, this, [this](bool on) { flow_->acknowledged = on; });
    column->addWidget(ack);
    // On this step the button starts finishing, so Enter here submits the whole wizard.
    connect(confirm, &QLineEdit::returnPressed, next_, &QPushButton::click);
    return box;
}

// Sets everything from the flow's current state rather than from what changed, so it can run at
// any time and as often as needed.
void OnboardingScreen::sync() {
    const int step = flow_->step();
    indicator_->setCurrent(step);
    // A hidden step takes no room in the column, so the card fits the one that shows.
    for (int i = 0; i < steps_.size(); ++i) steps_[i]->setVisible(i == step);
    const bool hasError = flow_->error().has_value();
    error_->setText(flow_->error().value_or(QString()));
    error_->setVisible(hasError);
    // Without this the empty gap of 12 would remain above the buttons.
    findChild<QWidget*>(QStringLiteral("errorGap"))->setVisible(hasError);
    // The first step has nothing before it.
    back_->setVisible(step > OnboardingFlow::Language);
    next_->setText(step == OnboardingFlow::Protection ? bi(QStringLiteral("ابدأ الاستخدام"), QStringLiteral("Start using Dalvor"))
                                                      : bi(QStringLiteral("التالي"), QStringLiteral("Next")));
    // Greyed out while the passphrase is being stored and the organisation created; a failure
    // clears busy and enables it again.
    next_->setEnabled(!flow_->busy());
    // Each step's first field takes the keyboard as the step appears.
    if (step != shownStep_) {
        // changed() also arrives for errors and the busy state, and the check on the step keeps
        // those from pulling the focus out of the field being edited. The zero timer waits for the
        // event loop, since on the first call the screen is not shown yet. The field is the
        // timer's context, so nothing runs if it is deleted meanwhile.
        if (QWidget* first = firstFields_.value(step))
            QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
    }
    shownStep_ = step;
}

}  // namespace dv
