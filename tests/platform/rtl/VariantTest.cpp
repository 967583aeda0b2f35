/*
 * Checks rtl::Variant, a value that can hold numbers, texts, dates, Null, empty, arrays and
 * references to other variants. Comparison and rounding run over tables of literal cases, while
 * the remaining tests build a few variants and read them back through the As... conversions.
 * Failures are expected as exceptions, with separate types for impossible casts, overflow and bad
 * indexes. The array and reference tests rely on the difference between copying a value and
 * writing through a reference to it.
 */
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Variant.h"

#include "RtlTestUtil.h"

#include <gtest/gtest.h>

using namespace rtl;
using namespace Qt::StringLiterals;

TEST(Variant, ComparisonTable)
{
    using O = Variant::Order;
    // Each row gives two operands and the order of the first relative to the second. True counts
    // as -1, so it equals Variant(-1). 9007199254740993 is 2^53 + 1: converted to double it would
    // round to 9007199254740992 and wrongly come out Equal, so the integer has to be compared
    // exactly. Null sorts below even the empty variant, whereas empty equals both 0 and the empty
    // text. NotEqual is the answer for arrays that differ or meet a scalar, where neither side is
    // less.
    const struct { Variant a, b; O order; } cases[] = {
        // Numbers by value, whatever their kinds.
        {Variant(5), Variant(5.0), O::Equal},
        {Variant(short(5)), Variant(5LL), O::Equal},
        {Variant((unsigned char)5), Variant(5.0f), O::Equal},
        {Variant::FromCurrency(5), Variant(5), O::Equal},
        {Variant::FromCurrency(2.5), Variant(2.5), O::Equal},
        {Variant(5.5), Variant(5), O::Greater},
        {Variant(-1), Variant(1u), O::Less},
        {Variant(true), Variant(-1), O::Equal},
        {Variant::FromDate(2.5), Variant(2.5), O::Equal},
        {Variant(9007199254740993LL), Variant(9007199254740992.0), O::Greater}, // beyond double
        {Variant(18446744073709551615ULL), Variant(-1LL), O::Greater},
        // Texts, letter case counting.
        {Variant(u"abc"_s), Variant(u"abc"_s), O::Equal},
        {Variant(u"abc"_s), Variant(u"ABC"_s), O::Greater},
        {Variant(u"abc"_s), Variant(u"abd"_s), O::Less},
        {Variant::FromAnsiString(u"x"_s), Variant::FromOleStr(u"x"_s), O::Equal},
        {Variant(u"12"_s), Variant(12), O::Equal},
        {Variant(u"12.5"_s), Variant(12), O::Greater},
        // Null and empty.
        {Variant::Null(), Variant::Null(), O::Equal},
        {Variant::Null(), Variant(0), O::Less},
        {Variant(0), Variant::Null(), O::Greater},
        {Variant::Null(), Variant(), O::Less},
        {Variant::Null(), Variant(u""_s), O::Less},
        {Variant(), Variant(0), O::Equal},
        {Variant(), Variant(u""_s), O::Equal},
        {Variant(), Variant(), O::Equal},
        // Arrays compare element by element.
        {Variant::Array({1, u"a"_s}), Variant::Array({1.0, u"a"_s}), O::Equal},
        {Variant::Array({1, u"a"_s}), Variant::Array({1, u"A"_s}), O::NotEqual},
        {Variant::Array({1}), Variant(1), O::NotEqual},
    };
    // Printed with a failure because the rows have no names; it counts from 0.
    int row = 0;
    for (const auto &c : cases) {
        EXPECT_EQ(Variant::Compare(c.a, c.b), c.order) << "row " << row;
        // The operator must agree with Compare: it is true for Equal alone, so Less, Greater and
        // NotEqual all give false.
        EXPECT_EQ(c.a == c.b, c.order == O::Equal) << "row " << row;
        ++row;
    }
}

TEST(Variant, Conversions)
{
    // True converts to -1, all bits set, in both the integer and the floating-point conversion.
    EXPECT_EQ(Variant(true).AsInteger(), -1);
    EXPECT_EQ(Variant(true).AsDouble(), -1.0);
    EXPECT_EQ(Variant(false).AsInteger(), 0);
    EXPECT_EQ(Variant().AsInteger(), 0);
    EXPECT_EQ(Variant().AsString(), u""_s);
    // Exact halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4, and the same holds below
    // zero. 2.5000001 lies past the half and so gives 3.
    const struct { double in; int out; } halves[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {2.5000001, 3}, {0.5, 0}, {1.5, 2},
    };
    for (const auto &h : halves)
        EXPECT_EQ(Variant(h.in).AsInteger(), h.out) << h.in;
    EXPECT_EQ(Variant::FromCurrency(2.5).AsInteger(), 2);
    EXPECT_EQ(Variant::FromCurrency(-3.5).AsInteger(), -4);
    // The extra digit is lost when the currency value is made, which leaves an exact half that
    // goes to 2; the same number held as a double gives 3 in the table above.
    EXPECT_EQ(Variant::FromCurrency(2.5000001).AsInteger(), 2); // four decimals kept: 2.5000
    EXPECT_EQ(Variant(u"2.5"_s).AsInteger(), 2);
    EXPECT_EQ(Variant(u" 42 "_s).AsInteger(), 42);
    // A leading $ marks hexadecimal digits, so $10 is 16.
    EXPECT_EQ(Variant(u"$10"_s).AsInteger(), 16);
    // Text that names a boolean converts through it, which is why the result is -1 and not an
    // error.
    EXPECT_EQ(Variant(u"true"_s).AsInteger(), -1);
    EXPECT_EQ(Variant(u"12.5"_s).AsDouble(), 12.5);
    EXPECT_TRUE(Variant(u"1"_s).AsBoolean());
    EXPECT_FALSE(Variant(u"False"_s).AsBoolean());
    EXPECT_EQ(Variant(0.1).AsString(), u"0.1"_s);
    EXPECT_EQ(Variant(true).AsString(), u"True"_s);
    EXPECT_EQ(Variant(42).AsString(), u"42"_s);
    EXPECT_EQ(Variant::FromCurrency(1234.5).AsString(), u"1234.5"_s);
    // The text form puts the day first: 5 March becomes 05/03. The next line reads the same text
    // back, so both directions depend on the same date format being in force.
    EXPECT_EQ(Variant::FromDate(EncodeDate(2021, 3, 5)).AsString(), u"05/03/2021"_s);
    EXPECT_EQ(Variant(u"05/03/2021"_s).AsDateTime(), EncodeDate(2021, 3, 5));
    EXPECT_EQ(Variant::FromKind(varInteger, Variant(u"42"_s)).VarType(), varInteger);
    // 7.5 is a half as well, and its even neighbour is 8.
    EXPECT_EQ(Variant::FromKind(varSmallint, Variant(7.5)).AsInteger(), 8);
    // VarToStr turns Null into an empty text, while AsString on Null raises.
    EXPECT_EQ(VarToStr(Variant::Null()), u""_s);
}

TEST(Variant, ConversionFailures)
{
    // The empty text is refused here although the empty variant converts to 0, and an array with
    // one element is not unwrapped to that element.
    const Variant failing[] = {Variant::Null(), Variant(u"abc"_s), Variant(u""_s), Variant::Array({1})};
    for (const Variant &v : failing) {
        EXPECT_THROW(v.AsInteger(), EVariantTypeCastError);
        EXPECT_THROW(v.AsDouble(), EVariantTypeCastError);
        EXPECT_THROW(v.AsDateTime(), EVariantTypeCastError);
    }
    EXPECT_THROW(Variant::Null().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant::Array({1}).AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant(u"abc"_s).AsBoolean(), EVariantTypeCastError);
    // Values that are numbers but do not fit raise the overflow error rather than the cast error.
    // 5000000000 is above 2147483647, the largest 32-bit signed integer.
    EXPECT_THROW(Variant(1e20).AsInteger(), EVariantOverflowError);
    EXPECT_THROW(Variant(5000000000LL).AsInteger(), EVariantOverflowError);
    // Here the creation of the value itself raises; no later conversion is needed.
    EXPECT_THROW(Variant::FromCurrency(1e300), EVariantOverflowError);
    // The loop above already requires this call to throw, so only the message is checked here: it
    // names the source kind and then the target kind.
    try {
        Variant::Null().AsInteger();
    } catch (const EVariantTypeCastError &e) {
        EXPECT_EQ(e.Message(), u"No se puede convertir un variant de tipo (Null) al tipo (Integer)"_s);
    }
}

TEST(Variant, ArraysAreValues)
{
    Variant a = Variant::Array({1, u"dos"_s, Variant::Null()});
    EXPECT_TRUE(a.IsArray());
    // The kind of an array is the array flag combined with the kind of its elements.
    EXPECT_EQ(a.VarType(), varArray | varVariant);
    EXPECT_EQ(a.ArrayCount(), 3);
    EXPECT_EQ(a.ArrayHighBound(), 2);
    EXPECT_EQ(a[1].AsString(), u"dos"_s);
    EXPECT_TRUE(a[2].IsNull());
    Variant copy = a;
    copy[0] = Variant(99);
    EXPECT_EQ(a[0].AsInteger(), 1); // deep copy
    copy.ArrayAppend(Variant(4));
    EXPECT_EQ(copy.ArrayCount(), 4);
    EXPECT_EQ(a.ArrayCount(), 3);
    // Three elements give the valid indexes 0 to 2, so both 3 and -1 raise instead of growing the
    // array or wrapping round.
    EXPECT_THROW(a[3], EVariantBadIndexError);
    EXPECT_THROW(a[-1], EVariantBadIndexError);
    // A scalar has no elements, so even index 0 raises.
    EXPECT_THROW(Variant(1)[0], EVariantBadIndexError);
    EXPECT_THROW(Variant(1).ArrayCount(), EVariantBadIndexError);
    EXPECT_EQ(Variant::ArrayOfSize(2).ArrayCount(), 2);
    EXPECT_TRUE(Variant::ArrayOfSize(2)[1].IsEmpty());
    // A negative size gives an empty array, not an error.
    EXPECT_EQ(Variant::ArrayOfSize(-3).ArrayCount(), 0);
}

TEST(Variant, ByReference)
{
    Variant target(5);
    Variant ref = Variant::ByRef(target);
    EXPECT_TRUE(ref.IsByRef());
    // A reference reports the kind of its target plus the by-reference flag; BaseType leaves the
    // flag out.
    EXPECT_EQ(ref.VarType(), varInteger | varByRef);
    EXPECT_EQ(ref.BaseType(), varInteger);
    EXPECT_EQ(ref.AsInteger(), 5);
    // Assign writes through the reference and may change the kind of the target, here from integer
    // to text.
    ref.Assign(Variant(u"siete"_s));
    EXPECT_EQ(target.AsString(), u"siete"_s);
    EXPECT_EQ(ref.AsString(), u"siete"_s);
    EXPECT_EQ(ref, Variant(u"siete"_s));
    Variant refOfRef = Variant::ByRef(ref); // points at the final target
    refOfRef.Assign(Variant(8));
    EXPECT_EQ(target.AsInteger(), 8);
    Variant arr = Variant::Array({1, 2});
    Variant arrRef = Variant::ByRef(arr);
    EXPECT_TRUE(arrRef.IsArray());
    // Indexing a reference to an array reaches the target's own element, so the write shows up in
    // arr.
    arrRef[1] = Variant(20);
    EXPECT_EQ(arr[1].AsInteger(), 20);
    Variant plain(3);
    plain.Assign(Variant(4)); // not by reference: stores in itself
    EXPECT_EQ(plain.AsInteger(), 4);
}

TEST(Variant, ReferenceLoopsRaiseInsteadOfRecursing)
{
    Variant self(1);
    // Plain assignment replaces the variant itself, unlike Assign, so the 1 is gone and self now
    // refers to itself. No value waits at the end of the chain, and reading it has to raise.
    self = Variant::ByRef(self);
    EXPECT_TRUE(self.IsByRef());
    EXPECT_THROW(self.AsInteger(), EVariantTypeCastError);
    EXPECT_THROW(self.AsString(), EVariantTypeCastError);

    Variant holder = Variant::Array({1});
    holder[0] = Variant::ByRef(holder); // an array holding itself
    // Comparing and converting both walk the elements, and element 0 leads back to the array, so
    // without a stop they would never end.
    EXPECT_THROW(Variant::Compare(holder, holder), EVariantError);
    EXPECT_THROW(holder.ToQVariant(), EVariantError);
    Variant copy = holder; // copying does not follow references
    EXPECT_EQ(copy.ArrayCount(), 1);
}

TEST(Variant, QVariantRoundTrip)
{
    EXPECT_TRUE(Variant::FromQVariant(QVariant()).IsEmpty());
    // An invalid QVariant becomes the empty variant, while one that holds nullptr becomes Null;
    // the two must stay apart because they compare and convert differently.
    EXPECT_TRUE(Variant::FromQVariant(QVariant::fromValue(nullptr)).IsNull());
    EXPECT_EQ(Variant::FromQVariant(QVariant(42)).VarType(), varInteger);
    EXPECT_EQ(Variant::FromQVariant(QVariant(u"x"_s)).AsString(), u"x"_s);
    const Variant d = Variant::FromQVariant(QVariant(QDateTime(QDate(2021, 3, 5), QTime(14, 7))));
    EXPECT_EQ(d.VarType(), varDate);
    // A date-time is a number of days with the time as a fraction: 14:07 is 847 of 1440 minutes,
    // about 0.588. The sum is floating point, hence the tolerant comparison.
    EXPECT_DOUBLE_EQ(d.AsDateTime(), EncodeDate(2021, 3, 5) + EncodeTime(14, 7, 0, 0));
    EXPECT_EQ(Variant::FromQVariant(QVariant(QDate(2021, 3, 5))).AsDateTime(), EncodeDate(2021, 3, 5));
    const Variant list = Variant::FromQVariant(QVariantList{1, u"a"_s});
    EXPECT_EQ(list.ArrayCount(), 2);
    EXPECT_EQ(list.ToQVariant().toList().size(), 2);
    EXPECT_EQ(Variant(7).ToQVariant().toInt(), 7);
}
