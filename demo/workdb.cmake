# The work-database template of the demo installation: VORNDir\BEX1.MDB, built from the schema
# file beside this one.
bxmr_workdb_template(demo_workdb_template ${BXMR_DEMO_OUT}/vorndir/BEX1.MDB)
add_dependencies(demo_installation demo_workdb_template)
