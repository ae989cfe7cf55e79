# Games of this build against a recorded reference; to record a new one on
# purpose, run the script without its last argument.
add_test(NAME lockstep_reference
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/game/lockstep_reference.sh
                 $<TARGET_FILE:tessera-headless> ${TESSERA_GAME_DIR}
                 ${CMAKE_CURRENT_BINARY_DIR}/lockstep_reference
                 ${CMAKE_CURRENT_SOURCE_DIR}/game/data/lockstep.ref)
set_tests_properties(lockstep_reference PROPERTIES LABELS game_tests)
