// The data-bound edit and the key help of labels.
#include "platform/data/ClientDataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/suite/DBEdit.h"
#include "platform/suite/VInfoAyuda.h"
#include "platform/ui/Label.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using rtl::Variant;

namespace {

// Builds a two-field dataset, an edit bound to SEC_PRES and two labels. The dataset is not created
// here, so tests can check the state before it opens.
class KeyHelpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        cds.FieldDefs().Add(u"ANO_PRES"_s, data::ftSmallint);
        cds.FieldDefs().Add(u"SEC_PRES"_s, data::ftSmallint);
        source.SetDataSet(&cds);
        // The edit and the labels are children of form, which deletes them; the raw pointers below
        // do not own anything.
        edit = new suite::TDBEdit(&form, u"DBEdtSecPres"_s);
        edit->SetDataSource(&source);
        edit->SetDataField(u"SEC_PRES"_s);
        year = new ui::TLabel(&form, u"LblAnoPres"_s);
        year->SetCaption(u"Año"_s);
        sequence = new ui::TLabel(&form, u"LblSecPres"_s);
        sequence->SetCaption(u"Secuencial"_s);
        sequence->move(60, 0);
        // Only this label has a buddy. Help finds the row values through the buddy's dataset, so
        // the year label gets none.
        sequence->setBuddy(edit);
    }

    // Needs an open dataset. The new row stays current after Post, which is why the edit shows 4
    // after the second call.
    void AddRow(int ano, int sec)
    {
        cds.Insert();
        cds.FieldByName(u"ANO_PRES"_s)->SetAsInteger(ano);
        cds.FieldByName(u"SEC_PRES"_s)->SetAsInteger(sec);
        cds.Post();
    }

    QWidget form;
    data::TClientDataSet cds;
    data::TDataSource source;
    suite::TDBEdit *edit = nullptr;
    ui::TLabel *year = nullptr;
    ui::TLabel *sequence = nullptr;
};

TEST_F(KeyHelpTest, TheEditFollowsTheCurrentRow)
{
    EXPECT_TRUE(edit->ReadOnly());
    EXPECT_TRUE(edit->Text().isEmpty());
    cds.CreateDataSet();
    EXPECT_TRUE(edit->Text().isEmpty());
    AddRow(2025, 1);
    AddRow(2026, 4);
    EXPECT_EQ(edit->Text(), u"4"_s);
    cds.First();
    EXPECT_EQ(edit->Text(), u"1"_s);
    edit->SetDataField(u"ANO_PRES"_s);
    EXPECT_EQ(edit->Text(), u"2025"_s);
    // A field name that the dataset lacks blanks the edit and raises nothing.
    edit->SetDataField(u"NO_HAY"_s);
    EXPECT_TRUE(edit->Text().isEmpty());
    edit->SetDataField(u"SEC_PRES"_s);
    cds.Close();
    EXPECT_TRUE(edit->Text().isEmpty());
    // Closing the dataset also drops the field, so the edit keeps no pointer to it.
    EXPECT_EQ(edit->Field(), nullptr);
}

TEST_F(KeyHelpTest, AMouseDownShowsTheLabelsHelpPathKeysAndValues)
{
    suite::TVInfoAyuda help(nullptr, u"VInfoAyuda1"_s);
    // Labels and paths are paired by position, and each slash in a path is shown as " > ".
    help.AsignarEventosMouseDown({year, sequence},
                                 Variant::Array({u"Nómina/Presupuesto/Datos"_s, u"Nómina/Otro"_s}));
    help.CrearLlavesInformacion(u"ANO_PRES;SEC_PRES"_s, u"ANO_PRES;SEC_PRES"_s, year);
    // The second list has spaces around a name and a field that the dataset lacks; neither shows
    // in the help text.
    help.CrearLlavesInformacion(u"ANO_PRES;SEC_PRES"_s, u"ANO_PRES; SEC_PRES ;NO_HAY"_s, sequence);

    // Without an open dataset behind the focus control: path and keys only.
    EXPECT_EQ(help.TextoAyuda(year), u"Ayuda: Nómina > Presupuesto > Datos\nLlaves: ANO_PRES, SEC_PRES"_s);
    cds.CreateDataSet();
    AddRow(2025, 2);
    // Still no values although a row now exists, because this label has no focus control to lead
    // to the dataset.
    EXPECT_EQ(help.TextoAyuda(year), u"Ayuda: Nómina > Presupuesto > Datos\nLlaves: ANO_PRES, SEC_PRES"_s);
    EXPECT_EQ(help.TextoAyuda(sequence),
              u"Ayuda: Nómina > Otro\nLlaves: ANO_PRES, SEC_PRES\nANO_PRES = 2025, SEC_PRES = 2"_s);

    int shown = 0;
    QObject::connect(&help, &suite::TVInfoAyuda::AyudaMostrada, [&] { ++shown; });
    int clicks = 0;
    QObject::connect(sequence, &ui::TLabel::OnClick, [&] { ++clicks; });
    // Sends a press and a release: the press shows the help, and the completed click then reaches
    // OnClick.
    QTest::mouseClick(sequence, Qt::LeftButton);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(help.UltimaAyuda(), help.TextoAyuda(sequence));
    // The label's own click still happens.
    EXPECT_EQ(clicks, 1);

    // A shorter or empty array leaves the labels without a path; a label never registered has no help.
    help.AsignarEventosMouseDown({year, sequence}, Variant::Array({u""_s}));
    EXPECT_EQ(help.TextoAyuda(year), u"Llaves: ANO_PRES, SEC_PRES"_s);
    // A value that is no array counts like an empty one: the paths go, but the keys registered
    // earlier stay.
    help.AsignarEventosMouseDown({year, sequence}, Variant());
    EXPECT_TRUE(help.TextoAyuda(sequence).startsWith(u"Llaves: "_s));
    ui::TLabel other(&form);
    EXPECT_TRUE(help.TextoAyuda(&other).isEmpty());
    QTest::mouseClick(&other, Qt::LeftButton);
    // The unregistered label has not raised the signal, so the count stays at the one earlier
    // click.
    EXPECT_EQ(shown, 1);
}

} // namespace
