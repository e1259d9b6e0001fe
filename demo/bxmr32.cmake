# The successions and sets of the demo catalogue disc: VORNPPPD and VORNSSSD in the disc's root
# (${BXMR_DEMO_OUT}/disc, the folder of the catalogue drive; its catalogue directory is the BXMR
# folder below it), built by the disc-file builder from the sources in demo/disc.
set(BXMR_DEMO_DISC_ROOT ${BXMR_DEMO_OUT}/disc CACHE INTERNAL "Root of the demo catalogue disc")
set(_bxmr32_disc_src ${CMAKE_CURRENT_LIST_DIR}/disc)
add_custom_command(OUTPUT ${BXMR_DEMO_DISC_ROOT}/VORNPPPD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_DISC_ROOT}
  COMMAND vorndisc VORNPPPD ${BXMR_DEMO_DISC_ROOT}/VORNPPPD ${_bxmr32_disc_src}/chains.tsv
  DEPENDS vorndisc ${_bxmr32_disc_src}/chains.tsv
  COMMENT "Catalogue disc file VORNPPPD"
  VERBATIM)
add_custom_command(OUTPUT ${BXMR_DEMO_DISC_ROOT}/VORNSSSD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_DISC_ROOT}
  COMMAND vorndisc VORNSSSD ${BXMR_DEMO_DISC_ROOT}/VORNSSSD ${_bxmr32_disc_src}/set_heads.tsv
          ${_bxmr32_disc_src}/set_parts.tsv
  DEPENDS vorndisc ${_bxmr32_disc_src}/set_heads.tsv ${_bxmr32_disc_src}/set_parts.tsv
  COMMENT "Catalogue disc file VORNSSSD"
  VERBATIM)
add_custom_target(demo_disc_chains
  DEPENDS ${BXMR_DEMO_DISC_ROOT}/VORNPPPD ${BXMR_DEMO_DISC_ROOT}/VORNSSSD)
add_dependencies(demo_installation demo_disc_chains)
