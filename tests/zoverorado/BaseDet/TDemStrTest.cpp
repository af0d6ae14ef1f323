// The requirement lines and tolerance texts of the detail drawings.
#include "BaseDet/TDemStr.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TDemStr, TextsAsTheDrawingsWriteThem)
{
  struct Case {
    Integer index;
    const char* text;
  } lines[] = {
      {0, ""},
      {1, " $*;$ Размеры для справок"},
      {12, "   отверстий - по Н14, валов - по h14, "},  // a Cyrillic capital before 14
      {14, " Неуказанные предельные отклонения по H14, h14, Js14"},
      {26, " Цементировать на глубину 0,8...1,2 мм.; 52...56 HRCэ"},
      {27, " 30...34 HRCэ"},
      {30, " Неуказанные радиусы скруглений  0.5 мм "},
      {32, " Неуказанные предельные отклонения угловых размеров до 20 "},
      {40, " 50...54 HRCэ"},
  };
  for (const Case& c : lines)
    EXPECT_EQ(TDemStr[c.index].toUtf8(), c.text) << c.index;
  EXPECT_EQ(std::strlen(" $*;$ Размеры для справок"), 42u);
  EXPECT_EQ(TDemStr[1].toUtf8().size(), 42u);
  // "H14" of line 14 is Latin, "Н14" of line 12 Cyrillic: different bytes.
  EXPECT_EQ(TDemStr[14][38], 'H');
  EXPECT_NE(TDemStr[12][18], 'H');
  EXPECT_EQ(static_cast<char32_t>(TString::CharToUniCode(TDemStr[12][18])), U'Н');
  // the lines keep their doubled and trailing blanks
  EXPECT_EQ(TDemStr[30][TDemStr[30].Length() - 1], ' ');
  EXPECT_NE(TDemStr[30].toUtf8().find("скруглений  0.5"), std::string::npos);
  EXPECT_NE(TDemStr[8].toUtf8().find("глубину  0,6"), std::string::npos);

  const char* qual[] = {"", "&03~0,01", "&03~0,1", "&03~0,2", "&03~0,04", "&03~0,02"};
  for (Integer i = 0; i < TQualTable::Count; ++i)
    EXPECT_EQ(Qual[i].toUtf8(), qual[i]) << i;
  EXPECT_EQ(Qual[2].Length(), 7);

  // Outside the tables: the empty line, never a read beyond them.
  EXPECT_TRUE(TDemStr[41].Empty());
  EXPECT_TRUE(TDemStr[-1].Empty());
  EXPECT_TRUE(Qual[6].Empty());
  // Built once: the same text object on every use.
  EXPECT_EQ(&TDemStr[5], &TDemStr[5]);
}
