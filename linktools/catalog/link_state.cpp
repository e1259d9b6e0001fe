/*
 * Defines the constructor and destructor here, where the five classes held by unique_ptr are
 * complete types, as deleting them requires.
 */
#include "linktools/catalog/link_state.h"

#include "linktools/catalog/cls_car_info.h"
#include "linktools/catalog/cls_enviroment.h"
#include "linktools/catalog/cls_frs.h"
#include "linktools/catalog/cls_interface.h"
#include "linktools/catalog/cls_parts_info.h"

namespace linktools {

LinkState::LinkState(const winapi::Root& root_, vorn32::CatalogLibrary& library_)
    : root(root_), library(library_) {}

LinkState::~LinkState() = default;

}  // namespace linktools
