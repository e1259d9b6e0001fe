// Builds the catalogue files of a disc for the link tools (catalog_files.h) from tab-separated
// sources laid out like the disc:
//
//   <source>/vin.tsv, models.tsv, vornop.tsv, specdsc.tsv    the files of the disc's root
//   <source>/<MODEL>/kirikae.tsv, monthcha.tsv, appname.tsv, posname.tsv, catalog.tsv,
//                    pcidx.tsv, patcode.tsv                  the files of model code MODEL
//
// A source is UTF-8; its first line names the columns (field names of the file's layout), every
// further line is one record; lines beginning with "#" and empty lines are skipped; columns left
// out are blank. A value wider than its field (in characters) is refused. The index value of a
// part code in PCIDX is not written in the source: it is the line of the code's first hit in the
// model's catalogue. The disc gets its marker CDINDEX.<extension> and an empty COLISION file per
// model. A missing source leaves its file out (tests build damaged discs so).
//
// The files are written in the indexed layout of catalog_files.h: the mark with the file's
// length first, then each file with a key in the order of its keys, the catalogue in the
// source's order, every line numbered.
//
// With `times` above 1 (at most 1,000) every file holds its records that many times: after the
// source's records come `times` - 1 copies of them, copy k with the first characters of every
// record's key (the first key field, the catalogue's part code) replaced by k - 1 written in
// small letters ("a" to "z" for up to 26 copies, "aa" to "zz" for up to 676, then three), so
// that no key of the source finds a copy (a source key begins with no small letters) and the
// disc answers as the source's does, only from larger files (the benchmark of the link tools
// builds such discs).
#ifndef TOOLS_VORNDISC_CATALOGUE_BUILDER_H_
#define TOOLS_VORNDISC_CATALOGUE_BUILDER_H_

#include <string>
#include <vector>

#include "platform/core/status.h"
#include "platform/text/record_layout.h"

namespace vorndisc {

inline constexpr int kMaxTimes = 1000;

core::Status BuildCatalogueDisc(const std::string& source_dir, const std::string& disc_dir,
                                const std::string& extension, int times = 1);

// Rewrites the files of the disc in `disc_dir` (its folders included) that the builders wrote in
// the indexed or sorted layout in the plain one, as a publisher's disc holds them: the catalogue
// files without their first line and the record numbers of their lines, VORNPPPD and VORNSSSD
// without their first line; the records stay in their order. Other files are left as they are.
core::Status WritePlainLayout(const std::string& disc_dir);

// The letters that begin the keys of copy `copy` (from 1) of a disc built `times` over.
std::string CopyMark(int copy, int times);

// Appends `times` - 1 copies of the part-chain or set records, each copy's part numbers (the
// first 12 bytes of every record type) beginning with its letters.
void AddCopies(std::vector<text::Record>* records, int times);

}  // namespace vorndisc

#endif  // TOOLS_VORNDISC_CATALOGUE_BUILDER_H_
