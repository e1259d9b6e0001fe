# The illustration index of the demo catalogue disc (ILLUST\BEXGROUP.TXT, BEXLOC.TXT and the
# pictures), made by the generator tools/illustgen into the disc directory.
set(_bxmr_illust_dir ${BXMR_DEMO_OUT}/disc/BXMR/ILLUST)
add_custom_command(OUTPUT ${_bxmr_illust_dir}/BEXGROUP.TXT ${_bxmr_illust_dir}/BEXLOC.TXT
  COMMAND $<TARGET_FILE:illustgen> ${BXMR_DEMO_OUT}/disc/BXMR
  DEPENDS illustgen
  COMMENT "Demo illustration index"
  VERBATIM)
add_custom_target(demo_illustration
  DEPENDS ${_bxmr_illust_dir}/BEXGROUP.TXT ${_bxmr_illust_dir}/BEXLOC.TXT)
add_dependencies(demo_installation demo_illustration)
