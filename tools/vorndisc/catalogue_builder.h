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
// With `times` above 1 (at most 27) every file holds its records that many times: after the
// source's records come `times` - 1 copies of them, copy k with the first character of every
// record's key (its first field) replaced by the k-th small letter, so that no key of the source
// finds a copy and the disc answers as the source's does, only from larger files (the benchmark
// of the link tools builds such a disc).
#ifndef TOOLS_VORNDISC_CATALOGUE_BUILDER_H_
#define TOOLS_VORNDISC_CATALOGUE_BUILDER_H_

#include <string>

#include "platform/core/status.h"

namespace vorndisc {

inline constexpr int kMaxTimes = 27;

core::Status BuildCatalogueDisc(const std::string& source_dir, const std::string& disc_dir,
                                const std::string& extension, int times = 1);

}  // namespace vorndisc

#endif  // TOOLS_VORNDISC_CATALOGUE_BUILDER_H_
