/*
 * Drives the ui controls one at a time, with no database or server behind them. Tests set
 * properties or send synthetic Qt input, then compare the wrapper's getters with the state of the
 * QWidget underneath. The colour and spin edit suites run one body over a table of cases listed
 * below it. Tests that need focus or clicks put a form on screen first, because a focus change is
 * what triggers the spin edit's clamping; the others work on controls that stand alone or inside a
 * panel or scroll box.
 */
#include "UiTestSupport.h"

#include "platform/ui/CheckBox.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Form.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Guard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Panel.h"
#include "platform/ui/ScrollBox.h"
#include "platform/ui/Shape.h"
#include "platform/ui/SpinEdit.h"

#include <QFontInfo>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace ui;

namespace {

// Pairs a TColor with the colour it must paint. Red sits in the lowest byte and blue in the third,
// so 0x0033FFFF reads as red 255, green 255, blue 51.
struct ColorCase
{
    TColor color;
    QColor rgb;
};
// gtest finds this by argument-dependent lookup when it names a failing parameter; hex shows the
// three colour bytes directly.
void PrintTo(const ColorCase &c, std::ostream *os) { *os << std::hex << c.color; }

class ColorConversion : public ::testing::TestWithParam<ColorCase> {};

TEST_P(ColorConversion, ReadsBlueGreenRedFromTheHighByteDown)
{
    EXPECT_EQ(ToQColor(GetParam().color), GetParam().rgb);
    // The way back is checked only for values with the top bit clear: an RGB triple fills just the
    // low 24 bits, so that bit cannot be recovered from it.
    if ((GetParam().color & 0x80000000u) == 0) {
        EXPECT_EQ(FromQColor(GetParam().rgb), GetParam().color);
    }
}

INSTANTIATE_TEST_SUITE_P(Values, ColorConversion,
                         ::testing::Values(ColorCase{0x0033FFFF, QColor(255, 255, 51)},  // yellow bar
                                           ColorCase{0x0000CC00, QColor(0, 204, 0)},     // green bar
                                           ColorCase{0x0000CCFF, QColor(255, 204, 0)},   // orange bar
                                           ColorCase{0x000000FF, QColor(255, 0, 0)},     // red bar
                                           ColorCase{clNavy, QColor(0, 0, 128)},
                                           ColorCase{clInfoBk, QColor(255, 255, 225)},
                                           ColorCase{clBtnFace, QColor(240, 240, 240)}));

TEST(Fonts, TheWindowsFamiliesResolveToInstalledFonts)
{
    // Has to run before MakeFont's result is resolved, since the requested families are mapped to
    // installed ones here.
    InstallFontSubstitutions();
    for (const QString &name : {u"MS Sans Serif"_s, u"Arial"_s}) {
        // QFontInfo reports the font Qt really matched, while the QFont itself would just repeat
        // the requested name.
        const QString family = QFontInfo(MakeFont(name, 8, true)).family();
        EXPECT_TRUE(family == u"Liberation Sans"_s || family == u"DejaVu Sans"_s) << family.toStdString();
    }
}

struct SpinCase
{
    const char *name;
    QString text;
    // The number read before any clamping: 2100 is reported as 2100 even though the maximum is
    // 2050.
    int valueWhileTyping;
    // Only a number out of range is rewritten on leaving; text that is no number, or empty, stays
    // as typed.
    QString textAfterFocusLeaves;
};
void PrintTo(const SpinCase &c, std::ostream *os) { *os << c.name; }

class SpinEditRange : public ::testing::TestWithParam<SpinCase> {};

TEST_P(SpinEditRange, ReadsTheTextFallsBackToTheMinimumAndClampsWhenFocusLeaves)
{
    TForm form;
    auto *spin = new TSpinEdit(&form, u"SpinEdtAnoNuev"_s);
    spin->SetBounds(411, 48, 57, 23);
    spin->SetMinValue(1950);
    spin->SetMaxValue(2050);
    spin->SetMaxLength(4);
    auto *other = new TEdit(&form, u"EdtSecNuev"_s);
    other->SetBounds(468, 48, 96, 22);
    form.Show();
    // Focus moves only in an active window. Without this wait setFocus might send no focus events,
    // and the clamp checked at the end would not run.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));

    spin->setFocus();
    spin->SetText(GetParam().text);
    EXPECT_EQ(spin->Value(), GetParam().valueWhileTyping);
    // Taking the focus away is the step that clamps the spin edit's text.
    other->setFocus();
    EXPECT_EQ(spin->Text(), GetParam().textAfterFocusLeaves);
}

INSTANTIATE_TEST_SUITE_P(Texts, SpinEditRange,
                         ::testing::Values(SpinCase{"NotANumber", u"abc"_s, 1950, u"abc"_s},
                                           SpinCase{"Empty", u""_s, 1950, u""_s},
                                           SpinCase{"AboveTheMaximum", u"2100"_s, 2100, u"2050"_s},
                                           SpinCase{"BelowTheMinimum", u"1900"_s, 1900, u"1950"_s},
                                           SpinCase{"InRange", u"2024"_s, 2024, u"2024"_s}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(TSpinEdit, SetValueAndTheArrowsClampToTheRangeAndTypingStopsAtMaxLength)
{
    TSpinEdit spin;
    spin.SetMinValue(1950);
    spin.SetMaxValue(2050);
    spin.SetMaxLength(4);
    // Unlike SetText, SetValue clamps at once: 2099 is stored as 2050, and the step up that
    // follows has nowhere to go.
    spin.SetValue(2099);
    EXPECT_EQ(spin.Text(), u"2050"_s);
    spin.stepBy(1);
    EXPECT_EQ(spin.Value(), 2050);
    // 1000 is raised to the minimum 1950 first, so three steps end at 1953 and not at 1003.
    spin.SetValue(1000);
    spin.stepBy(3);
    EXPECT_EQ(spin.Value(), 1953);
    spin.SetText(QString());
    // The fifth character goes beyond the maximum length of 4 and is dropped.
    QTest::keyClicks(&spin, u"20245"_s);
    EXPECT_EQ(spin.Text(), u"2024"_s);
}

TEST(TEdit, KeyPressMayReplaceOrSwallowTheTypedCharacterAndChangeFiresForEveryChange)
{
    TEdit edit;
    QStringList seenBefore;
    int changes = 0;
    // The handler receives the key by reference before it is inserted, so Text() still shows the
    // old content. Setting the key to QChar(0) swallows it; another character takes its place.
    On(&edit, &TEdit::OnKeyPress, &edit, [&](QObject *, QChar &key) {
        seenBefore.append(edit.Text());
        if (key == u'x')
            key = QChar(0);
        else if (key == u'a')
            key = u'A';
    });
    On(&edit, &TEdit::OnChange, &edit, [&] { ++changes; });

    // Traced: "1" arrives on an empty edit, "x" on "1" and is swallowed, "a" on "1" and becomes
    // "A", "2" on "1A". Four key presses therefore give three changes.
    QTest::keyClicks(&edit, u"1xa2"_s);
    EXPECT_EQ(edit.Text(), u"1A2"_s);
    EXPECT_EQ(seenBefore, (QStringList{u""_s, u"1"_s, u"1"_s, u"1A"_s}));
    EXPECT_EQ(changes, 3);
    // Setting the text from code counts as a change too.
    edit.SetText(u"0"_s);
    EXPECT_EQ(changes, 4);
}

TEST(TEdit, ReadOnlyAndMaxLength)
{
    TEdit edit;
    edit.SetMaxLength(5);
    QTest::keyClicks(&edit, u"1234567"_s);
    EXPECT_EQ(edit.Text(), u"12345"_s);
    edit.SetReadOnly(true);
    QTest::keyClicks(&edit, u"9"_s);
    EXPECT_EQ(edit.Text(), u"12345"_s);
}

TEST(TShape, PaintsItsBrushColourOverItsWholeWidth)
{
    TPanel bar;
    bar.SetBounds(0, 0, 400, 20);
    auto *shape = new TShape(&bar, u"ShpProNmPreem"_s);
    // Starts with no width and is widened afterwards, the way a progress bar is used.
    shape->SetBounds(0, 0, 0, 20);
    shape->SetPenWidth(0);
    shape->SetBrushColor(0x0033FFFF);
    shape->SetWidth(148);
    const QImage image = bar.grab().toImage();
    EXPECT_EQ(image.pixelColor(1, 10), QColor(255, 255, 51));
    // Column 147 is the last one of a shape 148 wide; with a pen width of 0 the brush colour must
    // reach it, and column 200 must keep the panel's own.
    EXPECT_EQ(image.pixelColor(147, 10), QColor(255, 255, 51));
    EXPECT_NE(image.pixelColor(200, 10), QColor(255, 255, 51));
    shape->SetBrushColor(0x000000FF);
    shape->SetWidth(400);
    EXPECT_EQ(bar.grab().toImage().pixelColor(390, 10), QColor(255, 0, 0));
}

TEST(TLabel, ClickFiresOnClickAndAutoSizeFollowsTheCaption)
{
    TForm form;
    auto *label = new TLabel(&form, u"Label6"_s);
    // The zero size is replaced by the caption's as soon as auto-size measures it; only the
    // position is kept.
    label->SetBounds(24, 1, 0, 0);
    label->SetCaption(u"Presupuesto Anual por Centro de"_s);
    auto *box = new TCheckBox(&form, u"ChkNmPrecc"_s);
    On(label, &TLabel::OnClick, &form, [box] { box->SetChecked(!box->Checked()); });
    form.Show();
    EXPECT_GT(label->Width(), 100);
    EXPECT_EQ(label->Left(), 24);

    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_TRUE(box->Checked());
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_FALSE(box->Checked());

    auto *percent = new TLabel(&form, u"LblPorNmPreem"_s);
    // Auto-size goes off before the bounds and the caption are set, otherwise the short "37%"
    // would shrink the label below 83 and leave no room to align it right.
    percent->SetAutoSize(false);
    percent->SetBounds(314, 3, 83, 13);
    percent->SetAlignment(taRightJustify);
    percent->SetFontColor(clBlack);
    percent->SetCaption(u"37%"_s);
    EXPECT_EQ(percent->Width(), 83);
    EXPECT_TRUE(percent->alignment() & Qt::AlignRight);
    EXPECT_TRUE(percent->Transparent());
    EXPECT_TRUE(percent->isVisible()); // added to a form on screen
}

TEST(TLabel, AutoSizeEqualsTheFullSizeHint)
{
    // Captions of the progress rows and a few harder ones (trailing blank, accents, mnemonic
    // sign, tab, a second line, empty), in the fonts and alignments the forms use.
    const QString captions[] = {u"Procesando... Empleado[1012000031]"_s, u"Procesando Cabeza... "_s, u"100%"_s,
                                u"Presupuesto Anual por Centro de Costo / Cargo"_s, u"Año[2019] ñ"_s, u"A&B"_s,
                                u"a\tb"_s, u"dos\nlíneas"_s, u""_s, u"  "_s};
    const TAlignment alignments[] = {taLeftJustify, taRightJustify, taCenter};
    TForm form;
    form.Show();
    for (bool bold : {false, true}) {
        for (TAlignment alignment : alignments) {
            // A fresh label per font weight and alignment, so no measurement is carried over
            // between combinations.
            auto *label = new TLabel(&form);
            label->SetAlignment(alignment);
            // Twice, and again in a larger font: a caption shown before is measured anew
            // when the font changed.
            for (int size : {8, 8, 12}) {
                label->setFont(MakeFont(u"MS Sans Serif"_s, size, bold));
                for (const QString &caption : captions) {
                    label->SetCaption(caption);
                    // The control's own sizing must agree with Qt's size hint for every caption,
                    // including the empty one.
                    EXPECT_EQ(label->size(), label->sizeHint()) << caption.toStdString() << " " << alignment;
                }
            }
            // Margin and minimum width both enter the size hint. The caption set afterwards
            // differs from the last one in the loop, so the label has to be measured again with
            // them.
            label->setMargin(2);
            label->setMinimumWidth(30);
            label->SetCaption(captions[0]);
            EXPECT_EQ(label->size(), label->sizeHint());
        }
    }
}

TEST(Controls, CommonPropertiesBehaveAlike)
{
    TPanel panel(nullptr, u"PnlCabeza"_s);
    panel.SetBevelInner(bvLowered);
    panel.SetCaption(u"Escenario Origen"_s);
    auto *edit = new TEdit(&panel, u"EdtAnoOrig"_s);
    edit->SetBounds(48, 48, 57, 22);
    edit->SetTag(3);
    edit->SetHint(u"Año de origen"_s);
    edit->SetEnabled(false);
    panel.SetEnabled(false);
    panel.SetEnabled(true);
    EXPECT_EQ(edit->Name(), u"EdtAnoOrig"_s);
    EXPECT_EQ(edit->geometry(), QRect(48, 48, 57, 22));
    EXPECT_EQ(edit->Tag(), 3);
    EXPECT_EQ(edit->toolTip(), u"Año de origen"_s);
    edit->SetShowHint(false);
    EXPECT_TRUE(edit->toolTip().isEmpty());
    EXPECT_FALSE(edit->Enabled()); // its own setting survives the parent's
    // The panel is never shown, so Visible() has to report the control's own setting and not
    // whether it is on screen.
    EXPECT_TRUE(edit->Visible());
    edit->SetVisible(false);
    EXPECT_FALSE(edit->Visible());
    EXPECT_EQ(panel.Caption(), u"Escenario Origen"_s);
}

TEST(TComboBox, FiresOnlyWhenTheUserPicks)
{
    TComboBox combo;
    combo.SetItems({u"Año"_s, u"Secuencial"_s});
    int clicks = 0;
    On(&combo, &TComboBox::OnClick, &combo, [&] { ++clicks; });
    // Choosing an item from code must stay silent, unlike the activated signal below, which Qt
    // sends when the user picks.
    combo.SetItemIndex(1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(combo.Text(), u"Secuencial"_s);
    emit combo.activated(0);
    EXPECT_EQ(clicks, 1);
}

TEST(TScrollBox, TheScrollRangeCoversItsControls)
{
    TScrollBox box(nullptr, u"ScBFrm"_s);
    box.SetBounds(0, 0, 300, 200);
    auto *edit = new TEdit(box.Client());
    // The edit ends at 350 + 22 = 372, well below the 200 of the box, so the client must grow to
    // at least that and leave something to scroll.
    edit->SetBounds(10, 350, 100, 22);
    box.show();
    box.UpdateScrollRange();
    EXPECT_GE(box.Client()->height(), 372);
    EXPECT_GT(box.verticalScrollBar()->maximum(), 0);
}

} // namespace
