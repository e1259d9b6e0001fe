# The demo installation as a root folder with drive folders, ready to be copied into place by
# scripts/demo and by the end-to-end tests:
#   root/bexmora.ini                     the drive map (Windows directory, current drive)
#   root/C/WINDOWS/QVINST.INI            names the install directory C:\VORN
#   root/C/VORN/qrvornky.ini             every setting Bxmrwin reads; also the layout file
#   root/C/VORN/BEX1.MDB and the other files of the VORNDir sources (report templates …)
#   root/C/VORN/UOE/UOE, UOE.INI         the order-entry program (the exchange's server tool)
#   root/C/VORN/SEND, root/C/VORN/TEMP   the exchange and temporary folders
#   root/Q/BXMR/*.BTR                    the catalogue disc
#   root/Q/VORNPPPD, root/Q/VORNSSSD     the successions and sets in the disc's root
#   root/Q/CDINDEX.AA1, VINTBL.AA1, T01\ …  the link tools' catalogue files and FRS\ schedule
#   root/C/VORN/UNINST.EXE, KW32INST.LOG the catalogue's uninstaller and installation log
#   root/Q/Destcnt.DAT, root/Q/VornPrg/Win2000/Setup
#                                        the disc's marker file and setup program (ReplaceVorn)
set(BXMR_DEMO_ROOT ${BXMR_DEMO_OUT}/root)
add_custom_target(demo_root
  COMMAND ${CMAKE_COMMAND}
    -DSETTINGS=${CMAKE_CURRENT_LIST_DIR}/settings
    -DVORNDIR=${BXMR_DEMO_OUT}/vorndir
    -DDISC=${BXMR_DEMO_OUT}/disc/BXMR
    -DREINSTALL=${CMAKE_CURRENT_LIST_DIR}/reinstall
    -DROOT=${BXMR_DEMO_ROOT}
    -P ${CMAKE_CURRENT_LIST_DIR}/settings/assemble_root.cmake
  COMMAND ${CMAKE_COMMAND} -E copy ${BXMR_DEMO_OUT}/disc/VORNPPPD ${BXMR_DEMO_OUT}/disc/VORNSSSD
    ${BXMR_DEMO_ROOT}/Q
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${BXMR_DEMO_OUT}/linkdisc ${BXMR_DEMO_ROOT}/Q
  COMMENT "Demo installation root ${BXMR_DEMO_ROOT}"
  VERBATIM)
add_dependencies(demo_installation demo_root)

# The parts that fill vorndir and disc may be declared after this file.
function(_bxmr_demo_root_deps)
  foreach(part demo_catalogue demo_disc_chains demo_linkdisc demo_workdb_template
               demo_report_templates demo_order_entry demo_illustration)
    if(TARGET ${part})
      add_dependencies(demo_root ${part})
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL _bxmr_demo_root_deps)
