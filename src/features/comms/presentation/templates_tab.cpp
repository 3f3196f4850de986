/*
 * Lists the message templates of one language in cards by audience and opens the editor for the
 * row that is clicked. A live query supplies the templates: its changed signal and a switch of
 * language both end in rebuild(), which discards the rows and makes them again from the query's
 * present value and locale_. Nothing is edited here, so a saved text shows up when the query
 * reports it.
 */
#include "features/comms/presentation/templates_tab.h"

#include "core/domain/failure_text.h"
#include "features/comms/application/comms_services.h"
#include "features/comms/domain/message_labels.h"
#include "features/comms/presentation/comms_widgets.h"
#include "features/comms/presentation/template_editor_dialog.h"
#include "features/seam/feature_services.h"
#include "l10n/bi_text.h"
#include "ui/components/dv_icon_view.h"
#include "ui/components/elided_label.h"
#include "ui/icons/dv_icons.h"
#include "ui/theme/dv_theme.h"
#include "ui/theme/text_styles.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace dv {

TemplatesTab::TemplatesTab(FeatureServices& services, QWidget* parent)
    : QWidget(parent), services_(services), templates_(services.get<CommsServices>().repository.watchTemplates()) {
    setObjectName(QStringLiteral("templatesTab"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    languages_ = new QButtonGroup(this);
    auto* segments = segmentedSwitch(languages_, {{QStringLiteral("العربية"), QStringLiteral("ar")},
                                                  {QStringLiteral("English"), QStringLiteral("en")}});
    languages_->buttons().first()->setChecked(true);
    col->addWidget(segments, 0, Qt::AlignLeading);
    col->addSpacing(12);
    // rebuild() picks the pages by index, so the order in which they are added below matters: 0 is
    // the list, 1 the error.
    stack_ = new QStackedWidget;
    error_ = new QLabel;
    error_->setProperty("dvTone", QStringLiteral("danger"));
    error_->setAlignment(Qt::AlignCenter);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* list = new QWidget;
    groups_ = new QVBoxLayout(list);
    groups_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(list);
    stack_->addWidget(scroll);
    stack_->addWidget(error_);
    col->addWidget(stack_, 1);
    // buttonClicked comes from clicks only, so the setChecked() calls in setLanguage() do not lead
    // back into it.
    connect(languages_, &QButtonGroup::buttonClicked, this,
            [this](QAbstractButton* b) { setLanguage(b->property("value").toString()); });
    connect(templates_.get(), &LiveQueryBase::changed, this, &TemplatesTab::rebuild);
    rebuild();  // the first run may have ended before the connection
}

void TemplatesTab::setLanguage(const QString& locale) {
    locale_ = locale;
    // Brings the buttons in line with locale_ when the call did not come from a click on one of
    // them.
    for (auto* b : languages_->buttons()) b->setChecked(b->property("value").toString() == locale);
    rebuild();
}

void TemplatesTab::openEditor(const QString& id) {
    // Takes a copy from the query's present value, so the editor keeps its template when the list
    // changes under it. If the id is no longer in the list, found stays empty and the dialog opens
    // without content.
    std::optional<MessageTemplate> found;
    if (templates_->value())
        for (const MessageTemplate& m : *templates_->value())
            if (m.id == id) found = m;
    auto* dialog = new TemplateEditorDialog(services_, found, this);
    // open() returns at once, so the dialog has to delete itself on closing; otherwise closed
    // editors would pile up as children of the tab until it is destroyed.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TemplatesTab::rebuild() {
    // The early return leaves the old rows in place behind the error page; they are replaced by
    // the next run that finds no error.
    if (templates_->state() == LiveQueryBase::State::Error) {
        error_->setText(failureText(templates_->failure()));
        stack_->setCurrentIndex(1);
        return;
    }
    stack_->setCurrentIndex(0);
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. For spacings and the final stretch widget() is null, and deleting null does nothing.
    while (QLayoutItem* item = groups_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a value yet, the list page stays empty.
    if (!templates_->value()) return;
    const auto& t = DvTheme::tokens();
    // The order here is the order on the page. A template whose key starts with another prefix
    // gets no row, so a new kind of key needs an entry here.
    const QList<QPair<QString, QString>> heads{
        {QStringLiteral("tnt"), bi(QStringLiteral("رسائل المستأجرين"), QStringLiteral("Tenant messages"))},
        {QStringLiteral("own"), bi(QStringLiteral("رسائل المُلّاك"), QStringLiteral("Owner messages"))},
        {QStringLiteral("mnt"), bi(QStringLiteral("رسائل المقاولين"), QStringLiteral("Contractor messages"))}};
    for (const auto& [prefix, heading] : heads) {
        std::vector<const MessageTemplate*> items;
        // The part of the key before the first dot must equal the prefix exactly: "tnt.x" belongs
        // to "tnt", "tntx.y" does not. The pointers lead into the query's value and are used only
        // during this run.
        for (const MessageTemplate& m : *templates_->value())
            if (m.locale == locale_ && m.templateKey.section(QLatin1Char('.'), 0, 0) == prefix) items.push_back(&m);
        if (items.empty()) continue;
        auto* head = new QLabel(heading);
        head->setObjectName(QStringLiteral("templateGroup"));
        setTextStyle(head, DvTextStyle::TitleMedium);
        groups_->addWidget(head);
        auto* card = new QFrame;
        card->setProperty("dvCard", true);
        auto* rows = new QVBoxLayout(card);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setSpacing(0);
        for (const MessageTemplate* m : items) {
            auto* row = new ClickableRow;
            row->setObjectName(QStringLiteral("templateRow"));
            row->setProperty("templateId", m->id);
            auto* l = new QHBoxLayout(row);
            // A disabled template is still listed and can still be opened; it differs only in its
            // icon and the subtler title.
            auto* icon = new DvIconView(m->enabled ? DvIcon::ShortText : DvIcon::Close,
                                        m->enabled ? &AppColorTokens::textMuted : &AppColorTokens::textSubtle, 18);
            auto* texts = new QVBoxLayout;
            texts->setSpacing(0);
            auto* title = new QLabel(templateLabel(CurrentLanguage::catalogue(), m->templateKey));
            if (!m->enabled) title->setProperty("dvTone", QStringLiteral("subtle"));
            auto* sub = new ElidedLabel(oneLine(m->body, QStringLiteral(" ")), 14, &AppColorTokens::textSubtle);
            // The body reads in its own language's direction, whatever the interface's.
            sub->setLayoutDirection(locale_.startsWith(QLatin1String("ar")) ? Qt::RightToLeft : Qt::LeftToRight);
            texts->addWidget(title);
            texts->addWidget(sub);
            auto* edit = new DvIconView(DvIcon::Edit, &AppColorTokens::textMuted, 16);
            l->addWidget(icon);
            l->addLayout(texts, 1);
            l->addWidget(edit);
            // Mouse events pass through these children to the row, so a click on the title or the
            // pencil counts as a click on the row.
            for (auto* w : {static_cast<QWidget*>(icon), static_cast<QWidget*>(title), static_cast<QWidget*>(sub),
                            static_cast<QWidget*>(edit)})
                w->setAttribute(Qt::WA_TransparentForMouseEvents);
            // The closure outlives this run, so it holds a copy of the id and not m, which points
            // into a value the query may replace.
            const QString id = m->id;
            connect(row, &ClickableRow::clicked, this, [this, id] { openEditor(id); });
            rows->addWidget(row);
        }
        groups_->addWidget(card);
        groups_->addSpacing(12);
    }
    // Takes up the spare height so that the cards stay at the top; the next run removes it with
    // the rest.
    groups_->addStretch();
}

}  // namespace dv
