// The charts of bulb shapes of the bulb illustration: ten pictures of the program's resources,
// each divided into cells, one bulb shape and its illustration number per cell; and the three
// bulb kinds that step through them. The pictures are drawn from these same tables (tools/
// bulbcharts), so their cells are the hot spots.
//
// Coordinates are pixels of the pictures, origin at the top-left corner. A point lies in a cell
// when x1 < x < x2 and y1 < y < y2: the borders belong to no cell.
#ifndef MAIN_SELECTION_BULB_CHARTS_H_
#define MAIN_SELECTION_BULB_CHARTS_H_

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace selection {

struct BulbCell {
  std::int16_t number;  // the illustration number (ILSTNO)
  std::int16_t x1, y1, x2, y2;
};

struct BulbChart {
  int picture;  // the bitmap resource
  int kind;     // index into kBulbKinds
  int width, height;
  std::span<const BulbCell> cells;
};

inline constexpr BulbCell kChart2[] = {
    {1, 0, 0, 122, 227},     {2, 122, 0, 246, 227},   {3, 246, 0, 359, 227},
    {4, 359, 0, 460, 227},   {5, 460, 0, 605, 227},   {6, 0, 227, 151, 499},
    {7, 151, 227, 290, 499}, {8, 290, 227, 429, 499}, {9, 429, 227, 605, 499}};
inline constexpr BulbCell kChart3[] = {{10, 0, 0, 214, 234},     {11, 214, 0, 390, 234},
                                       {12, 390, 0, 605, 234},   {13, 0, 234, 214, 499},
                                       {14, 214, 234, 390, 499}, {15, 390, 234, 605, 499}};
inline constexpr BulbCell kChart4[] = {
    {16, 0, 0, 103, 246},     {17, 103, 0, 213, 246},   {18, 213, 0, 377, 246},
    {19, 377, 0, 492, 246},   {20, 492, 0, 605, 246},   {21, 0, 246, 185, 499},
    {22, 185, 246, 299, 499}, {23, 299, 246, 434, 499}, {24, 434, 246, 605, 499}};
// Its first cell shows the shape of illustration number 10 again (picture 3's first cell).
inline constexpr BulbCell kChart5[] = {{10, 0, 0, 205, 250},     {25, 205, 0, 408, 250},
                                       {26, 408, 0, 605, 250},   {27, 0, 250, 205, 499},
                                       {28, 205, 250, 408, 499}, {29, 408, 250, 605, 499}};
inline constexpr BulbCell kChart11[] = {{60, 0, 0, 605, 499}};
// Cell 34 begins one pixel left of the border above it.
inline constexpr BulbCell kChart6[] = {{30, 0, 0, 219, 280},     {31, 219, 0, 394, 280},
                                       {32, 394, 0, 605, 280},   {33, 0, 280, 219, 499},
                                       {34, 218, 280, 394, 499}, {35, 394, 280, 605, 499}};
inline constexpr BulbCell kChart7[] = {
    {36, 0, 0, 177, 228},     {37, 177, 0, 322, 228},   {38, 322, 0, 462, 228},
    {39, 462, 0, 605, 228},   {40, 0, 228, 177, 499},   {41, 177, 228, 322, 499},
    {42, 322, 228, 462, 499}, {43, 462, 228, 605, 499}};
inline constexpr BulbCell kChart8[] = {{44, 0, 0, 305, 245},
                                       {45, 305, 0, 605, 245},
                                       {46, 0, 245, 221, 499},
                                       {47, 221, 245, 396, 499},
                                       {48, 396, 245, 605, 499}};
inline constexpr BulbCell kChart9[] = {
    {49, 0, 0, 137, 227},     {50, 137, 0, 248, 227},   {51, 248, 0, 360, 227},
    {52, 360, 0, 464, 227},   {53, 464, 0, 605, 227},   {54, 0, 227, 95, 499},
    {55, 95, 227, 185, 499},  {56, 185, 227, 286, 499}, {57, 286, 227, 380, 499},
    {58, 380, 227, 471, 499}, {59, 471, 227, 605, 499}};
// Cell 62 begins one pixel right of the end of cell 61.
inline constexpr BulbCell kChart12[] = {{61, 0, 0, 150, 240}, {62, 151, 0, 330, 240}};

inline constexpr std::array<BulbChart, 10> kBulbCharts = {{
    {2, 0, 606, 500, kChart2},
    {3, 0, 606, 500, kChart3},
    {4, 1, 606, 500, kChart4},
    {5, 1, 606, 500, kChart5},
    {11, 1, 608, 502, kChart11},
    {6, 2, 606, 500, kChart6},
    {7, 2, 606, 500, kChart7},
    {8, 2, 606, 500, kChart8},
    {9, 2, 606, 500, kChart9},
    {12, 2, 609, 500, kChart12},
}};

// The end of a kind's picture list.
inline constexpr int kEndOfPictures = -1;

struct BulbKind {
  const char* goods_code;
  const char* name;  // the window's caption while its pictures are shown
  std::array<int, 7> pictures;  // ended by kEndOfPictures
};

inline constexpr std::array<BulbKind, 3> kBulbKinds = {{
    {"03A", "ハイパワーハロゲン", {2, 3, kEndOfPictures}},
    {"03B", "ハロゲン", {4, 5, 11, kEndOfPictures}},
    {"03C", "一般球", {6, 7, 8, 9, 12, kEndOfPictures}},
}};

// The chart of a picture, nullptr for a picture that is no chart.
constexpr const BulbChart* FindBulbChart(int picture) {
  for (const BulbChart& chart : kBulbCharts) {
    if (chart.picture == picture) return &chart;
  }
  return nullptr;
}

// The bulb type that the cell of an illustration number names (its pictures draw it under the
// bulb): 1-15 the high-power halogen bulbs, 16-29 the halogen bulbs, 30-59, 61 and 62 the general
// bulbs, 60 the double-ended one. A catalogue's bulb of that number is of that type. Empty for a
// number no chart has.
constexpr std::string_view BulbTypeOf(int number) {
  constexpr std::string_view kHighPower[] = {"H1",  "H3",  "H4",  "H7",   "H8",
                                             "H9",  "H11", "H16", "HB3",  "HB4",
                                             "H3C", "H3D", "H13", "HIR1", "HIR2"};
  constexpr std::string_view kHalogen[] = {"H1",  "H3",  "H4",  "H7",   "H8",  "H11", "H27",
                                           "HB3", "HB4", "PH7", "PH11", "HS1", "H4R", "H6M"};
  constexpr std::string_view kGeneral[] = {
      "T10", "T10×31", "T13",   "T16",    "T20S", "T20W", "S25S",  "S25W",  "G14", "G18", "T6.5",
      "T5",  "T4.2",   "T8×29", "T10×37", "T3",   "T4.7", "T8",    "G6",    "S8",  "T15", "T7",
      "G10", "T20Wb",  "S25Wb", "T10×42", "T6",   "G3",   "T10Sb", "T13Sb", "T9",  "T11"};
  if (number >= 1 && number <= 15) return kHighPower[number - 1];
  if (number >= 16 && number <= 29) return kHalogen[number - 16];
  if (number >= 30 && number <= 59) return kGeneral[number - 30];
  if (number == 60) return "H6W";
  if (number == 61 || number == 62) return kGeneral[number - 31];
  return {};
}

// x1 < x < x2 and y1 < y < y2.
constexpr bool IsPointInRect(std::int16_t x, std::int16_t y, std::int16_t x1, std::int16_t y1,
                             std::int16_t x2, std::int16_t y2) {
  return x1 < x && x < x2 && y1 < y && y < y2;
}

}  // namespace selection

#endif  // MAIN_SELECTION_BULB_CHARTS_H_
