# The link tools' part of the demo catalogue disc: the VIN table, model series, positions,
# catalogue and part-code index of demo/linkdisc (built by the disc builder into
# ${BXMR_DEMO_OUT}/linkdisc, disc extension AA1), the flat-rate schedule of the model series
# TWX100 (record files FRS\TWX100\TWX100.OPA and .OPB) and Element.txt for the catalogue
# directory. demo_root copies the disc folder over drive Q.
set(BXMR_DEMO_LINKDISC ${BXMR_DEMO_OUT}/linkdisc)
set(_linkdisc_src ${CMAKE_CURRENT_LIST_DIR}/linkdisc)
file(GLOB_RECURSE _linkdisc_sources ${_linkdisc_src}/*.tsv)
add_custom_command(OUTPUT ${BXMR_DEMO_LINKDISC}/CDINDEX.AA1
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${BXMR_DEMO_LINKDISC}
  COMMAND vorndisc CATALOGUE ${BXMR_DEMO_LINKDISC} AA1 ${_linkdisc_src}
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${BXMR_DEMO_LINKDISC}/FRS
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_LINKDISC}/FRS/TWX100
  COMMAND $<TARGET_FILE:recfile> create ${BXMR_DEMO_LINKDISC}/FRS/TWX100/TWX100.OPA
          --tsv ${_linkdisc_src}/frs/TWX100.OPA.tsv
  COMMAND $<TARGET_FILE:recfile> create ${BXMR_DEMO_LINKDISC}/FRS/TWX100/TWX100.OPB
          --tsv ${_linkdisc_src}/frs/TWX100.OPB.tsv
  DEPENDS vorndisc recfile ${_linkdisc_sources}
  COMMENT "Demo link-tool disc"
  VERBATIM)
add_custom_command(OUTPUT ${BXMR_DEMO_OUT}/vorndir/Element.txt
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_OUT}/vorndir
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/vorndir/Element.txt
          ${BXMR_DEMO_OUT}/vorndir/Element.txt
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/vorndir/Element.txt
  VERBATIM)
add_custom_target(demo_linkdisc
  DEPENDS ${BXMR_DEMO_LINKDISC}/CDINDEX.AA1 ${BXMR_DEMO_OUT}/vorndir/Element.txt)
add_dependencies(demo_installation demo_linkdisc)
