# The order-entry program of the demo installation: the exchange's server tool copied to
# VORNDir\UOE\UOE, the program that Bxmrwin starts as UOE\UOE.EXE, with its settings UOE.INI
# beside it.
set(_bxmr_uoe_dir ${BXMR_DEMO_OUT}/vorndir/UOE)
add_custom_command(OUTPUT ${_bxmr_uoe_dir}/UOE ${_bxmr_uoe_dir}/UOE.INI
  COMMAND ${CMAKE_COMMAND} -E make_directory ${_bxmr_uoe_dir}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:ddeserver> ${_bxmr_uoe_dir}/UOE
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/settings/UOE.INI
          ${_bxmr_uoe_dir}/UOE.INI
  DEPENDS ddeserver ${CMAKE_CURRENT_LIST_DIR}/settings/UOE.INI
  COMMENT "Demo order-entry program"
  VERBATIM)
add_custom_target(demo_order_entry DEPENDS ${_bxmr_uoe_dir}/UOE ${_bxmr_uoe_dir}/UOE.INI)
add_dependencies(demo_installation demo_order_entry)
