# The seven report templates of the demo installation, copied as they are into VORNDir.
set(report_templates WBEX01.RPT SHOSN.RPT SHOTB.RPT BLV.RPT BAT.RPT CHM.RPT WBEX20.RPT)
set(report_template_outputs)
foreach(name IN LISTS report_templates)
  add_custom_command(OUTPUT ${BXMR_DEMO_OUT}/vorndir/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${BXMR_DEMO_OUT}/vorndir
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/vorndir/${name}
            ${BXMR_DEMO_OUT}/vorndir/${name}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/vorndir/${name}
    VERBATIM)
  list(APPEND report_template_outputs ${BXMR_DEMO_OUT}/vorndir/${name})
endforeach()
add_custom_target(demo_report_templates DEPENDS ${report_template_outputs})
add_dependencies(demo_installation demo_report_templates)
