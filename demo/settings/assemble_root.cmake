# Lays out the demo root from the settings of this folder, the VORNDir files and the disc, and
# the re-install wizard's pieces: the catalogue's uninstaller with its installation log, and on
# the disc the marker file, the setup program and a copy of the install folder for it to install.
# Run with -DSETTINGS= -DVORNDIR= -DDISC= -DREINSTALL= -DROOT=. The root is made afresh every time.
file(REMOVE_RECURSE ${ROOT})
file(MAKE_DIRECTORY ${ROOT}/C/WINDOWS ${ROOT}/C/VORN/SEND ${ROOT}/C/VORN/TEMP ${ROOT}/Q/BXMR)
file(COPY ${SETTINGS}/bexmora.ini DESTINATION ${ROOT})
file(COPY ${SETTINGS}/QVINST.INI DESTINATION ${ROOT}/C/WINDOWS)
file(COPY ${SETTINGS}/qrvornky.ini DESTINATION ${ROOT}/C/VORN)
if(EXISTS ${VORNDIR})
  file(GLOB vorn_files ${VORNDIR}/*)
  file(COPY ${vorn_files} DESTINATION ${ROOT}/C/VORN)
endif()
if(EXISTS ${DISC})
  file(GLOB disc_files ${DISC}/*)
  if(disc_files)
    file(COPY ${disc_files} DESTINATION ${ROOT}/Q/BXMR)
  endif()
endif()

file(GLOB installed RELATIVE ${ROOT}/C/VORN LIST_DIRECTORIES false ${ROOT}/C/VORN/*)
list(JOIN installed "\n" installed_lines)
file(WRITE ${ROOT}/C/VORN/KW32INST.LOG "${installed_lines}\n")
file(COPY ${REINSTALL}/UNINST.EXE DESTINATION ${ROOT}/C/VORN)
set(setup ${ROOT}/Q/VornPrg/Win2000/Setup)
file(MAKE_DIRECTORY ${setup})
file(COPY ${ROOT}/C/VORN DESTINATION ${setup})
file(COPY ${REINSTALL}/Setup.Exe DESTINATION ${setup})
file(WRITE ${ROOT}/Q/Destcnt.DAT "JP DEMO DISC 01")
