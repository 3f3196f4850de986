#include "ui/theme/dv_theme.h"
#include "ui/icons/dv_icons.h"
#include "ui/icons/token_icon.h"
#include "ui/components/list_page_parts.h"
#include "ui/theme/code_font.h"
#include "ui/theme/text_weight.h"
#include "ui/theme/widget_font.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QComboBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>
#include <QAbstractItemView>
#include <QScrollBar>
#include <QSet>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

using namespace dv;

namespace {
struct ThemeTest : ::testing::Test {
    void TearDown() override { DvTheme::instance().apply(Brightness::Light, 1.0); }
};
}  // namespace

TEST_F(ThemeTest, SwitchingBrightnessChangesEveryTokenAtOnce) {
    auto& theme = DvTheme::instance();
    theme.apply(Brightness::Light, 1.0);
    EXPECT_EQ(DvTheme::tokens(), AppColorTokens::light());
    EXPECT_EQ(DvTheme::tokens().primary, QColor(0x22, 0x30, 0x49));
    int signals_ = 0;
    QObject counting;  // ends the connection with the test, before TearDown applies again
    QObject::connect(&theme, &DvTheme::changed, &counting, [&] { ++signals_; });
    theme.apply(Brightness::Dark, 1.0);
    EXPECT_EQ(DvTheme::tokens(), AppColorTokens::dark());
    EXPECT_EQ(DvTheme::tokens().background, QColor(0x17, 0x15, 0x14));
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), AppColorTokens::dark().background);
    theme.apply(Brightness::Dark, 1.0);  // no change, no signal
    EXPECT_EQ(signals_, 1);
}

TEST_F(ThemeTest, TextStylesTakeTheirColourAndScaledSizeFromTheStyleSheet) {
    DvTheme::instance().apply(Brightness::Light, 1.6);
    QLabel small(QStringLiteral("caption"));
    setTextStyle(&small, DvTextStyle::BodySmall);
    small.ensurePolished();
    EXPECT_EQ(small.palette().color(QPalette::WindowText), AppColorTokens::light().textMuted);
    EXPECT_EQ(small.font().pixelSize(), 19);  // 12 x 1.6
    EXPECT_EQ(small.font().family(), QStringLiteral("IBM Plex Sans Arabic"));

    QLabel title(QStringLiteral("title"));
    setTextStyle(&title, DvTextStyle::TitleLarge);
    title.ensurePolished();
    EXPECT_EQ(title.font().pixelSize(), 32);  // 20 x 1.6
    EXPECT_EQ(title.palette().color(QPalette::WindowText), AppColorTokens::light().textPrimary);
}

TEST_F(ThemeTest, EmbeddedFontsRegister) { EXPECT_TRUE(DvTheme::loadFonts()); }

TEST_F(ThemeTest, InputBorderIsPrimaryWhenFocusedAndDangerOnError) {
    const QString css = buildAppTheme(Brightness::Light).styleSheet(1.0);
    EXPECT_TRUE(css.contains(QStringLiteral(":focus { border: 2px solid #223049")));
    EXPECT_TRUE(css.contains(QStringLiteral("*[dvError=\"true\"] { border: 1px solid #b91c1c")));
}

namespace {
// A control shown on a surface-coloured panel, grabbed as painted.
template <typename W>
QImage paintedOnSurface(W* control, QWidget& panel) {
    panel.setProperty("dvSurface", QStringLiteral("surface"));
    panel.setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(&panel);
    column->addWidget(control);
    panel.resize(240, 80);
    panel.show();
    QApplication::setActiveWindow(&panel);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&panel));
    return panel.grab().toImage();
}
}  // namespace

// Controls stand out from their background in both themes (3:1 for controls),
// and keyboard focus shows as an outline in `primary`.
TEST_F(ThemeTest, UncheckedBoxesAndFocusOutlinesAreVisibleInBothThemes) {
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(b, 1.0);
        const AppColorTokens& t = DvTheme::tokens();
        {
            QWidget panel;
            auto* box = new QCheckBox(QStringLiteral("كتبتُ عبارة المرور"));
            const QImage shot = paintedOnSurface(box, panel);
            QStyleOptionButton opt;
            opt.initFrom(box);
            const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box)
                                        .translated(box->pos());
            double best = 1;
            for (int x = indicator.left(); x <= indicator.right(); ++x)
                best = std::max(best, contrastRatio(shot.pixelColor(x, indicator.center().y()), t.surface));
            EXPECT_GE(best, 3.0) << (b == Brightness::Dark ? "dark" : "light");
        }
        {
            QWidget panel;
            auto* button = new QPushButton(QStringLiteral("Back"));
            paintedOnSurface(button, panel);
            button->clearFocus();
            const QImage before = panel.grab().toImage();
            button->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return button->hasFocus(); }));
            const QImage shot = panel.grab().toImage();
            const QPoint edge = button->geometry().topLeft() + QPoint(button->width() / 2, 1);
            EXPECT_EQ(shot.pixelColor(edge), t.primary) << shot.pixelColor(edge).name().toStdString();
            EXPECT_NE(before.pixelColor(edge), t.primary);
            // The border is the button's one ring: no second one inside it, over the label.
            const QRect inside = button->geometry().adjusted(3, 3, -3, -3);
            int ringed = 0;
            for (int y = inside.top(); y <= inside.top() + 4; ++y)
                for (int x = inside.left(); x <= inside.right(); ++x) ringed += shot.pixelColor(x, y) == t.primary;
            EXPECT_EQ(ringed, 0) << "a focus frame inside the focused button";
        }
        {
            QWidget panel;
            auto* box = new QCheckBox(QStringLiteral("I wrote the passphrase down"));
            paintedOnSurface(box, panel);
            box->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
            const QImage shot = panel.grab().toImage();
            bool outlined = false;
            for (int y = box->y(); y < box->y() + box->height() && !outlined; ++y)
                for (int x = box->x(); x < box->x() + box->width() && !outlined; ++x)
                    outlined = shot.pixelColor(x, y) == t.primary;
            EXPECT_TRUE(outlined) << "focused check box";
        }
    }
}

// A question's yes: filled in `primary`, or in `danger` for a step that cannot
// be undone, in both themes.
TEST_F(ThemeTest, ADestructiveYesIsFilledInTheErrorColour) {
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(b, 1.0);
        for (const char* look : {"filled", "danger"}) {
            QWidget panel;
            auto* yes = new QPushButton(QStringLiteral("Delete"));
            yes->setFocusPolicy(Qt::NoFocus);  // no focus ring over the fill
            yes->setProperty("dvButton", QString::fromLatin1(look));
            const QImage shot = paintedOnSurface(yes, panel);
            const QColor fill = shot.pixelColor(yes->geometry().center().x(), yes->geometry().top() + 4);
            EXPECT_EQ(fill, qstrcmp(look, "danger") == 0 ? DvTheme::tokens().danger : DvTheme::tokens().primary)
                << look << (b == Brightness::Dark ? " dark" : " light");
        }
    }
}

TEST_F(ThemeTest, ContrastRatioFollowsTheWcagFormula) {
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(contrastRatio(Qt::red, Qt::red), 1.0, 1e-9);
}

// A drop-down opens its list under the field, at least as wide as the field,
// with up to twelve items in view at once.
TEST_F(ThemeTest, DropDownListsOpenUnderTheFieldShowingTwelveItems) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    QWidget panel;
    auto* combo = new QComboBox;
    for (int i = 1; i <= 12; ++i) combo->addItem(QStringLiteral("هجري (أم القرى) %1").arg(i));
    auto* column = new QVBoxLayout(&panel);
    column->addWidget(combo);
    column->addStretch(1);
    panel.resize(260, 120);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return popup->isVisible(); }));
    EXPECT_GE(popup->width(), combo->width());
    EXPECT_GE(popup->mapToGlobal(QPoint(0, 0)).y(), combo->mapToGlobal(QPoint(0, combo->height())).y() - 1);
    EXPECT_EQ(combo->view()->verticalScrollBar()->maximum(), 0);  // all twelve in view
    combo->hidePopup();
}

// An entry of a menu that cannot be chosen (Send without a usable number) is
// drawn in the subtle text colour, its enabled twin in the primary one, in both themes.
TEST_F(ThemeTest, ADisabledMenuEntryIsDrawnAsDisabled) {
    for (Brightness b : {Brightness::Light, Brightness::Dark}) {
        DvTheme::instance().apply(b, 1.0);
        const AppColorTokens& t = DvTheme::tokens();
        QMenu menu;
        menu.addAction(QStringLiteral("Send"));
        menu.addAction(QStringLiteral("Send"))->setEnabled(false);
        menu.popup(QPoint(0, 0));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
        const QImage shot = menu.grab().toImage();
        QSet<QRgb> colours[2];
        for (int i = 0; i < 2; ++i) {
            const QRect item = menu.actionGeometry(menu.actions()[i]);
            for (int y = item.top(); y <= item.bottom(); ++y)
                for (int x = item.left(); x <= item.right(); ++x) colours[i] << shot.pixel(x, y);
        }
        EXPECT_TRUE(colours[0].contains(t.textPrimary.rgb())) << (b == Brightness::Dark ? "dark" : "light");
        EXPECT_FALSE(colours[1].contains(t.textPrimary.rgb())) << (b == Brightness::Dark ? "dark" : "light");
        EXPECT_TRUE(colours[1].contains(t.textSubtle.rgb())) << (b == Brightness::Dark ? "dark" : "light");
        menu.close();
    }
}

// "⋮" and other buttons that open a menu look like their plain twins: no
// drop-down arrow beside the icon.
TEST_F(ThemeTest, AButtonThatOpensAMenuShowsNoArrowOfItsOwn) {
    DvTheme::instance().apply(Brightness::Light, 1.0);
    QWidget panel;
    auto* row = new QHBoxLayout(&panel);
    QToolButton* buttons[2];
    for (QToolButton*& b : buttons) {
        b = new QToolButton;
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);  // the first would take the focus and draw its frame
        b->setIcon(dvIcon(DvIcon::MoreVert, DvTheme::tokens().textMuted, 18));
        row->addWidget(b);
    }
    buttons[1]->setPopupMode(QToolButton::InstantPopup);
    buttons[1]->setMenu(new QMenu(buttons[1]));
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    EXPECT_EQ(buttons[1]->sizeHint(), buttons[0]->sizeHint());
    EXPECT_EQ(buttons[1]->grab().toImage(), buttons[0]->grab().toImage());
}


// The style sheet sets no font over one set in code: a record number shows in
// the code face, a size set in code shows, a text style drawn bolder keeps its
// weight, and each follows a change of the text size.
TEST_F(ThemeTest, FontsSetInCodeShowAndFollowTheTextScale) {
    const QString interfaceFace = QString::fromLatin1(kFontFamily);
    const struct {
        const char* what;
        std::function<void(QLabel*)> give;
        QString family;
        qreal px;  // at text scale 1
        int weight;
    } cases[] = {
        {"the code face set in code", [](QLabel* l) { setWidgetFont(l, [] { return dvCodeFont(13, 600); }); },
         QStringLiteral("Consolas"), 13, 600},
        {"a size set in code", [](QLabel* l) { setWidgetFont(l, [] { return DvTheme::font(16); }); }, interfaceFace, 16, 400},
        {"a text style drawn bolder", [](QLabel* l) {
             setTextStyle(l, DvTextStyle::BodySmall);
             setTextWeight(l, 600);
         }, interfaceFace, 12, 600},
        {"a plain label", [](QLabel*) {}, interfaceFace, 14, 400},
    };
    for (const auto& c : cases) {
        DvTheme::instance().apply(Brightness::Light, 1.0);
        QWidget panel;
        auto* label = new QLabel(QStringLiteral("C-2026-0004"));
        c.give(label);
        (new QVBoxLayout(&panel))->addWidget(label);
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
        for (qreal scale : {1.0, 1.3}) {
            DvTheme::instance().apply(Brightness::Light, scale);
            const QFont shown = label->font();
            EXPECT_EQ(shown.families().value(0, shown.family()), c.family) << c.what << " at " << scale;
            EXPECT_EQ(shown.pixelSize(), qRound(c.px * scale)) << c.what << " at " << scale;
            EXPECT_EQ(shown.weight(), c.weight) << c.what << " at " << scale;
        }
    }
}

namespace {
// The colour in `area` of `shot` that stands out most from `fill`: a text's or an icon's ink.
QColor inkOf(const QImage& shot, const QRect& area, const QColor& fill) {
    QColor ink = fill;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (contrastRatio(shot.pixelColor(x, y), fill) > contrastRatio(ink, fill)) ink = shot.pixelColor(x, y);
    return ink;
}

// The colour an icon is drawn in, as its button asks for it: its most opaque pixel's.
QColor iconInk(const QIcon& icon) {
    const QImage image = icon.pixmap(16, QIcon::Normal).toImage();
    QColor ink = Qt::transparent;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).alpha() > ink.alpha()) ink = image.pixelColor(x, y);
    ink.setAlpha(255);
    return ink;
}
}  // namespace

// What a button's text and icon are drawn in reads on the fill they are drawn
// on: text at 4.5:1, icons at 3:1, in both themes, for buttons made in either
// and shown after a switch; on a filled button the icon is the label's colour.
TEST_F(ThemeTest, ButtonTextsAndIconsReadOnTheirFillInBothThemes) {
    enum Look { Filled, TextOnCard, CheckedSegment };
    const struct {
        Look look;
        const char* name;
    } cases[] = {{Filled, "filled add button"}, {TextOnCard, "text button on a card"}, {CheckedSegment, "chosen segment"}};
    for (Brightness made : {Brightness::Light, Brightness::Dark})
        for (Brightness shown : {Brightness::Light, Brightness::Dark})
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (made == Brightness::Dark ? ", made dark" : ", made light") +
                             (shown == Brightness::Dark ? ", shown dark" : ", shown light"));
                DvTheme::instance().apply(made, 1.0);
                QFrame card;
                card.setProperty("dvCard", true);
                auto* column = new QVBoxLayout(&card);
                QPushButton* button = nullptr;
                if (c.look == Filled) {
                    button = makeAddButton(QStringLiteral("Record payment"));
                } else if (c.look == TextOnCard) {
                    button = new QPushButton(dvIcon(DvIcon::Properties, &AppColorTokens::primary, 16), QStringLiteral("Full map"));
                    button->setProperty("dvButton", QStringLiteral("text"));
                } else {
                    auto* group = new QButtonGroup(&card);
                    column->addWidget(makeSegments(group, {QStringLiteral("Board"), QStringLiteral("List")}));
                    button = qobject_cast<QPushButton*>(group->button(0));
                    button->setIcon(dvIcon(DvIcon::Kanban, &AppColorTokens::textMuted, 16));
                    button->setChecked(true);
                }
                button->setFocusPolicy(Qt::NoFocus);  // no focus ring over the text
                if (c.look != CheckedSegment) column->addWidget(button);
                card.resize(320, 80);
                card.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
                DvTheme::instance().apply(shown, 1.0);
                const AppColorTokens& t = DvTheme::tokens();
                const QColor fill = c.look == Filled ? t.primary : c.look == TextOnCard ? t.surface : t.primarySoft;
                const QRect area = QRect(button->mapTo(&card, QPoint(0, 0)), button->size()).adjusted(3, 3, -3, -3);
                EXPECT_EQ(card.grab().toImage().pixelColor(area.left() + 2, area.center().y()), fill)
                    << "the fill the button is drawn on";
                const QIcon icon = button->icon();
                button->setIcon(QIcon());
                const QColor text = inkOf(card.grab().toImage(), area, fill);
                button->setIcon(icon);
                const QColor drawn = iconInk(icon);
                EXPECT_GE(contrastRatio(text, fill), 4.5) << text.name().toStdString() << " on " << fill.name().toStdString();
                EXPECT_GE(contrastRatio(drawn, fill), 3.0) << drawn.name().toStdString() << " on " << fill.name().toStdString();
                if (c.look == Filled)
                    EXPECT_LT(contrastRatio(drawn, text), 1.2) << "icon " << drawn.name().toStdString() << ", label "
                                                               << text.name().toStdString();
            }
}
