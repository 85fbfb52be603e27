// The protocol tables: the rows that the family logic addresses by number, the codes that
// do not follow the common pattern, and the array shapes the drivers rely on.
#include <gtest/gtest.h>

#include "PavoVarTable.h"
#include "Tern2VarTable.h"
#include "TernVarTable.h"

namespace {

// The row number the family logic uses, a name for the failure message, and the index the table
// actually gives.
struct TNamedRow {
  int Row;
  std::string_view Name;
  int Actual;
};

// Every row is checked even after a mismatch. Each failure names its family and row.
void ExpectRows(const std::vector<TNamedRow>& rows, std::string_view family) {
  for (const TNamedRow& row : rows) EXPECT_EQ(row.Actual, row.Row) << family << " " << row.Name;
}

TEST(VarTables, RowsAddressedByNumberSitWhereTheLogicExpectsThem) {
  // A last row of 276 means the Tern2 table holds 277 rows.
  ExpectRows({{13, "DIESE", Tern2VarIndex(TTern2Var::DIESE)},
              {15, "DEV", Tern2VarIndex(TTern2Var::DEV)},
              {16, "AMX", Tern2VarIndex(TTern2Var::AMX)},
              {17, "XCR", Tern2VarIndex(TTern2Var::XCR)},
              {26, "COPKIND", Tern2VarIndex(TTern2Var::COPKIND)},
              {28, "KORVA", Tern2VarIndex(TTern2Var::KORVA)},
              {29, "SWITCHER_MODE", Tern2VarIndex(TTern2Var::SWITCHER_MODE)},
              {100, "PE_INPUTNUM", Tern2VarIndex(TTern2Var::PE_INPUTNUM)},
              {101, "PE_SOURCENUM", Tern2VarIndex(TTern2Var::PE_SOURCENUM)},
              {128, "P_PLUGNUM", Tern2VarIndex(TTern2Var::P_PLUGNUM)},
              {151, "TAKE", Tern2VarIndex(TTern2Var::TAKE)},
              {155, "TAKEAVA", Tern2VarIndex(TTern2Var::TAKEAVA)},
              {276, "last row", static_cast<int>(kTern2VarCount) - 1}},
             "Tern2");
  // Only the endpoints CHN1SRC (316) and CHN8SRC (323) are checked; together they span eight rows.
  ExpectRows({{0, "DIESE", TernVarIndex(TTernVar::DIESE)},
              {3, "DEV", TernVarIndex(TTernVar::DEV)},
              {16, "ICHM", TernVarIndex(TTernVar::ICHM)},
              {18, "ICHP", TernVarIndex(TTernVar::ICHP)},
              {90, "PCHAN", TernVarIndex(TTernVar::PCHAN)},
              {129, "TAKEEVA", TernVarIndex(TTernVar::TAKEEVA)},
              {130, "EFFON", TernVarIndex(TTernVar::EFFON)},
              {133, "TBAR", TernVarIndex(TTernVar::TBAR)},
              {140, "PADIP", TernVarIndex(TTernVar::PADIP)},
              {284, "EDGBLKRM", TernVarIndex(TTernVar::EDGBLKRM)},
              {288, "EDGEBLKM", TernVarIndex(TTernVar::EDGEBLKM)},
              {315, "KORVA", TernVarIndex(TTernVar::KORVA)},
              {316, "CHN1SRC", TernVarIndex(TTernVar::CHN1SRC)},
              {323, "CHN8SRC", TernVarIndex(TTernVar::CHN8SRC)}},
             "Tern");
  // A last row of 289 means the Pavo table holds 290 rows.
  ExpectRows({{0, "DIESE", PavoVarIndex(TPavoVar::DIESE)},
              {7, "DEV", PavoVarIndex(TPavoVar::DEV)},
              {10, "AMX", PavoVarIndex(TPavoVar::AMX)},
              {11, "XCR", PavoVarIndex(TPavoVar::XCR)},
              {121, "PCHAN", PavoVarIndex(TPavoVar::PCHAN)},
              {131, "PADIP", PavoVarIndex(TPavoVar::PADIP)},
              {210, "TAKEEVA", PavoVarIndex(TPavoVar::TAKEEVA)},
              {215, "EFFINDEX", PavoVarIndex(TPavoVar::EFFINDEX)},
              {245, "IMESSON", PavoVarIndex(TPavoVar::IMESSON)},
              {289, "last row", static_cast<int>(kPavoVarCount) - 1}},
             "Pavo");
}

TEST(VarTables, HandshakeAndUnusualCodes) {
  // DEV's "?" request and "DEV" answer are the exchange the handshake peer plays. Tern DEV's
  // default of 27 is the first supported Tern code.
  EXPECT_EQ(Tern2VarRow(TTern2Var::DEV).Request, "?");
  EXPECT_EQ(Tern2VarRow(TTern2Var::DEV).Answer, "DEV");
  EXPECT_EQ(Tern2VarRow(TTern2Var::DIESE).Request, "#");
  EXPECT_EQ(Tern2VarRow(TTern2Var::XCR).Request, "X,13");
  EXPECT_EQ(Tern2VarRow(TTern2Var::XCR).Answer, "NULL");
  EXPECT_EQ(TernVarRow(TTernVar::DEV).Request, "?");
  EXPECT_EQ(TernVarRow(TTernVar::DEV).Default, 27);
  EXPECT_EQ(TernVarRow(TTernVar::KORVA).Request, "yA");
  EXPECT_EQ(TernVarRow(TTernVar::KORVA).Answer, "KRV");
  // The Pavo request includes literal double quotes as part of the code.
  EXPECT_EQ(PavoVarRow(TPavoVar::XCR).Request, "\"88,13\"");
  EXPECT_EQ(PavoVarRow(TPavoVar::AMX).Answer, "NULL");
  // Codes are case-sensitive: two Tern rows differ only by case.
  EXPECT_NE(TernVarRow(TTernVar::ICHM).Answer, TernVarRow(TTernVar::ICHP).Answer);
}

TEST(VarTables, SecondGenerationArrayShapes) {
  // Dimensions 2, 10 and 3 multiply to 60 elements.
  const TDeviceVariableDescriptor& curve = Tern2VarRow(TTern2Var::SOFTEDGE_POINT);
  ASSERT_EQ(curve.Dimensions.Count(), 3u);
  EXPECT_EQ(curve.Dimensions[0], 2);
  EXPECT_EQ(curve.Dimensions[1], 10);
  EXPECT_EQ(curve.Dimensions[2], 3);
  EXPECT_EQ(curve.Dimensions.ElementCount(), 60u);
  EXPECT_EQ(Tern2VarRow(TTern2Var::FACT_DATE).Dimensions.ElementCount(), 84u);
  EXPECT_EQ(Tern2VarRow(TTern2Var::FACT_DATE).Default, 0);
  // A scalar counts as one element, not zero, so each scalar row adds 1 to the sum below.
  EXPECT_TRUE(Tern2VarRow(TTern2Var::DEV).Dimensions.IsScalar());
  EXPECT_EQ(Tern2VarRow(TTern2Var::DEV).Dimensions.ElementCount(), 1u);

  // Sums the element count of every row: 3855.
  std::size_t values = 0;
  for (const TDeviceVariableDescriptor& row : Tern2VarTable) values += row.Dimensions.ElementCount();
  EXPECT_EQ(values, 3855u);  // what a full read-back of a Tern2 device reports
}

TEST(VarTables, FirstGenerationArraysAndTheirIndexVariables) {
  // PENA has 9 elements, selected by the scalar PCHAN.
  const TVarDescriptor& pena = TernVarRow(TTernVar::PENA);
  EXPECT_EQ(pena.ArraySize, 9);
  EXPECT_EQ(pena.ArrayIndex, TernVarIndex(TTernVar::PCHAN));
  EXPECT_EQ(TernVarRow(TTernVar::IP4).ArrayIndex, TernVarIndex(TTernVar::PADIP));
  EXPECT_FALSE(TernVarRow(TTernVar::PCHAN).IsArray());
  // Single-element arrays with an index variable: only index 0 addresses the element.
  EXPECT_EQ(PavoVarRow(TPavoVar::MESSON).ArraySize, 1);
  EXPECT_EQ(PavoVarRow(TPavoVar::MESSON).ArrayIndex, PavoVarIndex(TPavoVar::IMESSON));
  EXPECT_EQ(PavoVarRow(TPavoVar::MESSOFF).ArrayIndex, PavoVarIndex(TPavoVar::IMESSOFF));
}

}  // namespace
