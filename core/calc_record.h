// The calculation record and the result table of one book title, and the
// operations of the calculation on them.
//
// All texts are code page 437 bytes. All values are doubles; rates are
// percentages. Index meanings are fixed (see the label lists in labels.cpp).
#pragma once

#include <array>
#include <string>
#include <vector>

namespace lora::core {

// The two editions of the main program. The general edition keeps the five
// rates as constants; the VGA edition has them as input fields 20 to 24 plus a
// target contribution margin in field 25, and six more result rows.
enum class Edition { General, Vga };

inline constexpr int TitleLength = 65;
inline constexpr int DetailCount = 20;
inline constexpr int ConstantCount = 5;
inline constexpr int LabelLength = 24;        // input, constant and detail labels
inline constexpr int ResultLabelLength = 21;  // result labels
inline constexpr int SeparatorLength = 33;    // detail label 21, constant label 6
inline constexpr double PercentBase = 100.0;  // H

int FieldCount(Edition edition);   // 20 or 26
int ResultCount(Edition edition);  // equal to FieldCount
bool HasConstants(Edition edition);

// The fixed label lists, in the order start-up reads them.
const std::vector<std::string>& ConstantLabelList();  // 5 labels
const std::vector<std::string>& DetailLabelList();    // 20 labels
const std::vector<std::string>& InputLabelList(Edition edition);
const std::vector<std::string>& ResultLabelList(Edition edition);
// 33 characters of code 196 ("─").
const std::string& SeparatorLine();

struct CalcRecord {
  Edition edition = Edition::General;
  std::string titleLine = std::string(TitleLength, ' ');

  std::vector<double> inputs;            // 0 .. FieldCount-1
  std::vector<std::string> inputLabels;  // same indices

  // General edition only (empty in the VGA edition): values 1..5, index 0
  // unused; labels 1..6, label 6 the separator, index 0 unused (empty).
  std::vector<double> constants;
  std::vector<std::string> constantLabels;
  // General edition only: line 27 of the calculation file as it was read,
  // written back unchanged. The VGA edition keeps its target contribution
  // margin there (input 25), which the general edition neither shows nor
  // may lose; a new calculation has it empty.
  std::string reservedLine;

  // Detail items: values 1..20 (index 0 unused); labels 1..21, label 21 the
  // separator; default labels 1..20 as copied at start-up.
  std::array<double, DetailCount + 1> details{};
  std::array<std::string, DetailCount + 2> detailLabels;
  std::array<std::string, DetailCount + 1> defaultDetailLabels;

  bool operator==(const CalcRecord&) const = default;
};

struct ResultTable {
  std::vector<double> values;           // 0 .. ResultCount-1
  std::vector<std::string> labels;      // same indices

  // Working values of the last calculation, read by the threshold step and
  // the charts.
  double h = PercentBase;  // percent base
  double b = 0;            // 100 plus VAT rate
  double q = 0;            // gross sales value I0 x I1
  double t = 0;            // direct costs net of other revenue
};

// Where each threshold lives in the result table; -1: not in this edition.
struct ThresholdRows {
  int first, last;      // the rows the threshold step owns
  int dsPrice;          // DS-Ladenpreis
  int dsCopies;         // DS-Verkaufsauflage
  int minPrice1;        // Mindest-Lp I
  int minPrice2;        // Mindest-Lp II
  int cover1;           // Deckungsauflage I
  int cover2;           // Deckungsauflage II
  int sale1;            // Verkaufsauflage I
  int sale2;            // Verkaufsauflage II
  int dbPrice;          // DB-Ladenpreis
  int dbCopies;         // DB-Verkaufsauflage
  bool limitCover;      // Deckungsauflage above copies sold + 1 counts as none
};
const ThresholdRows& ThresholdRowsOf(Edition edition);

// Input fields (Ik): 0 to 19 in both editions, 20 to 25 in the VGA edition
// only.
inline constexpr int PriceField = 0;              // Ladenpreis (Lp)
inline constexpr int CopiesSoldField = 1;         // Verkaufsauflage
inline constexpr int FreeCopiesField = 2;         // Freiexemplare
inline constexpr int DiscountField = 3;           // Rabattsatz
inline constexpr int DistributionPerCopyField = 4;// Vertriebsstückkosten
inline constexpr int AdvertisingBudgetField = 5;  // Fester Werbeetat
inline constexpr int FixedProductionField = 6;    // Fixe Herstellkosten
inline constexpr int ProductionPerCopyField = 7;  // Var.Herstellstückkosten
inline constexpr int FlatRoyaltyField = 12;       // Honorarpauschale
inline constexpr int GuaranteeField = 17;         // Honorargarantie (anr.)
inline constexpr int OtherCostsField = 18;        // Sonstige Kosten
inline constexpr int OtherRevenueField = 19;      // Sonstige Erlöse
inline constexpr int FirstRateField = 20;         // VGA edition: K1 to K5 in 20 to 24
inline constexpr int TargetMarginField = 25;      // VGA edition: Deckungsbeitrag

// Rows of the result table (Rk): 0 to 13 in both editions; the VGA edition's
// 14 and 15 come from the formulas too. The thresholds from row 14 (VGA 16)
// on are named by ThresholdRowsOf.
inline constexpr int RevenueRow = 0;        // Umsatz
inline constexpr int DistributionRow = 1;   // Vertriebskosten
inline constexpr int AdvertisingRow = 2;    // Werbekosten
inline constexpr int ProductionRow = 3;     // Herstellungskosten
inline constexpr int RoyaltyRow = 4;        // Honorarkosten
inline constexpr int OtherCostsRow = 5;     // Sonstige Kosten
inline constexpr int OtherRevenueRow = 6;   // Sonstige Erlöse
inline constexpr int MarginRow = 7;         // Deckungsbeitrag
inline constexpr int MarginPercentRow = 8;  // Deckungsspanne %
inline constexpr int OverheadRow = 9;       // Gemeinkosten
inline constexpr int ProfitRow = 10;        // Gewinn
inline constexpr int ProfitPercentRow = 11; // Gewinnspanne %
inline constexpr int OutlayRow = 12;        // Investitionskosten
inline constexpr int CreditedRoyaltyRow = 13;  // Absatzhon. (anr.)
inline constexpr int PrintRunRow = 14;      // VGA edition: Druckauflage
inline constexpr int MultiplierRow = 15;    // VGA edition: Multiplikator

// The results that are amounts of money, in both editions: the ones the
// per-copy view divides by the copies sold (not the margins in percent,
// not the thresholds, print run or multiplier).
inline constexpr int MoneyRows[] = {RevenueRow, DistributionRow, AdvertisingRow, ProductionRow,
                                    RoyaltyRow, OtherCostsRow,   OtherRevenueRow, MarginRow,
                                    OverheadRow, ProfitRow,      OutlayRow,       CreditedRoyaltyRow};

// The detail items and the constants are numbered from 1 as on the sheet
// and in the file: index 0 of their arrays is never used.
inline constexpr int FirstDetail = 1;
inline constexpr int FirstConstant = 1;
inline constexpr int DetailGroupSize = 5;

// A record and a table as start-up creates them: every value 0, the title 65
// blanks, every label list filled in.
CalcRecord MakeCalcRecord(Edition edition);
ResultTable MakeResultTable(Edition edition);

// Rate Kn, n = 1..5: constant n in the general edition, input 19 + n in the
// VGA edition.
double K(const CalcRecord& record, int n);

// Results 0 to 13 (VGA also 14 and 15) and the working values; the threshold
// rows are left as they were.
void CalculateFormulas(const CalcRecord& record, ResultTable& results);

// The full calculation: the formulas, then the price and print-run thresholds.
void Calculate(const CalcRecord& record, ResultTable& results);

// The division step of the per-copy view: when copies sold (I1) are greater
// than 0, the money results 0-7, 9, 10, 12 and 13 are divided by them.
void DivideByCopiesSold(const CalcRecord& record, ResultTable& results);

// Carries the sums of the four detail groups into inputs 6, 7, 18 and 19
// where a sum is greater than 0.
void CarryDetailSums(CalcRecord& record);

}  // namespace lora::core
