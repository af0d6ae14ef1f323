// The requirement lines and the tolerance texts of the detail drawings,
// exactly as the drawings write them (leading, double and trailing blanks
// belong to the texts).
#include "BaseDet/TDemStr.h"

#include <array>

namespace {

// A text's position is its number, so new lines belong at the end together with a larger Count:
// the support washer's sheet quotes 28 and gets " 32...36 HRCэ", and an insertion above would
// shift it. Entries 11 to 13 form one statement spread over three lines. Fewer texts than Count
// would leave null pointers for Build to read.
constexpr const char* DemStrTexts[TDemStrTable::Count] = {
    "",
    " $*;$ Размеры для справок",
    " 48...52 HRCэ",
    " Покрытие поверхности шероховатостью  0,2 - X12тв.",
    " 42...46 HRCэ",
    " 45...48 HRCэ",
    " 52...56 HRCэ",
    " Покрытие поверхности шероховатостью  0,1 - X12тв.",
    " Цементировать на глубину  0,6...0,8 мм.; 56...61 HRCэ",
    " 41...47 HRCэ",
    " Покрытие поверхности шероховатостью  0,16 - X12тв.",
    " Неуказанные предельные отклонения размеров: ",
    "   отверстий - по Н14, валов - по h14, ",
    "   остальные - по Js14.",
    " Неуказанные предельные отклонения по H14, h14, Js14",
    " Технические требования  по ГОСТ16722-71",
    " 44...48 HRCэ",
    " 58...62 HRCэ",
    " Цементировать на глубину 0,5...0,8мм.",
    " Неуказанные предельные отклонения по h14, Js14",
    " Неуказанные предельные отклонения по h12, Js12",
    " 58...60 HRCэ",
    " Исполнить по пуансонам с зазором",
    " Переднюю сторону штампа покрасить в желтый цвет",
    " Маркировать -",
    " Цементировать на глубину 0,8...1,2 мм.; 56...61 HRCэ",
    " Цементировать на глубину 0,8...1,2 мм.; 52...56 HRCэ",
    " 30...34 HRCэ",
    " 32...36 HRCэ",
    " 36...40 HRCэ",
    " Неуказанные радиусы скруглений  0.5 мм ",
    " 62...66 HRCэ",
    " Неуказанные предельные отклонения угловых размеров до 20 ",
    " Хим. окс. прм.",
    " * Длина посадки h7",
    " 42...46 HRCэ, кроме места указанного особо",
    " * Поверхность шероховатостью 6,3 ",
    " Коническая поверхность шероховатостью 0,2 ",
    " Замок выполнить по ползуну обеспечив плотное закрывание",
    " * Длинну выполнить по месту",
    " 50...54 HRCэ",
};

constexpr const char* QualTexts[TQualTable::Count] = {"", "&03~0,01", "&03~0,1", "&03~0,2", "&03~0,04", "&03~0,02"};

// N is deduced from the array, so the table and its texts cannot differ in length.
template <size_t N>
std::array<TString, N> Build(const char* const (&texts)[N])
{
  std::array<TString, N> table;
  for (size_t i = 0; i < N; ++i)
    table[i].SetUtf8(texts[i]);
  return table;
}

// The index operators return references, so an index out of range needs an object that outlives
// the call.
const TString& Empty()
{
  static const TString empty;
  return empty;
}

}  // namespace

const TString& TDemStrTable::operator[](Integer i) const
{
  // The local static is filled on the first call and then kept, so returned references stay valid
  // between calls.
  static const std::array<TString, Count> table = Build(DemStrTexts);
  // The sign is tested before the cast, because -1 would turn into a huge size_t.
  return i >= 0 && i < Count ? table[static_cast<size_t>(i)] : Empty();
}

const TString& TQualTable::operator[](Integer i) const
{
  static const std::array<TString, Count> table = Build(QualTexts);
  return i >= 0 && i < Count ? table[static_cast<size_t>(i)] : Empty();
}
