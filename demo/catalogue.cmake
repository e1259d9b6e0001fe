# The catalogue disc of the demo installation: one record file per TSV source of demo/catalogue,
# built by the record-file tool into ${BXMR_DEMO_OUT}/disc/BXMR. Each source is named after its
# file (mkrnm.tsv -> MKRNM.BTR) and laid out by that file's record layout.
set(BXMR_DEMO_DISC_DIR ${BXMR_DEMO_OUT}/disc/BXMR)
file(GLOB _bxmr_catalogue_sources ${CMAKE_CURRENT_LIST_DIR}/catalogue/*.tsv)
set(_bxmr_catalogue_outputs)
foreach(source IN LISTS _bxmr_catalogue_sources)
  get_filename_component(name ${source} NAME_WE)
  string(TOUPPER ${name} name)
  set(output ${BXMR_DEMO_DISC_DIR}/${name}.BTR)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_DISC_DIR}
    COMMAND $<TARGET_FILE:recfile> create ${output} --tsv ${source}
    DEPENDS recfile ${source}
    COMMENT "Catalogue file ${name}.BTR"
    VERBATIM)
  list(APPEND _bxmr_catalogue_outputs ${output})
endforeach()
add_custom_target(demo_catalogue DEPENDS ${_bxmr_catalogue_outputs})
add_dependencies(demo_installation demo_catalogue)
