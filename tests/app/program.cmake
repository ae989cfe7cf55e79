# The real program on a private Xvfb server: a temporary start directory with
# a settings file that points at the build tree's game directory, input
# scripted with xdotool, the settings file checked after exit.
pkg_check_modules(X11 REQUIRED IMPORTED_TARGET x11)
add_executable(close_window ${CMAKE_CURRENT_SOURCE_DIR}/app/close_window.cpp)
target_link_libraries(close_window PRIVATE PkgConfig::X11)
add_executable(glyph_offset ${CMAKE_CURRENT_SOURCE_DIR}/app/glyph_offset.cpp)
foreach(case help size methods quit escape close display sound theme stored-theme network
             screenshot join-nobody leave-wait host-closes relative highscore latin1 blanks full-disk
             signals unreadable fifo editor-file large damaged-datafiles one-press
             client-esc)
  # A case that hosts a session gets a network of its own: the game's port on
  # the shared loopback may be taken by another test or build; so does the
  # join that nobody may answer.
  set(private_network)
  if(case MATCHES "^(network|screenshot|join-nobody|leave-wait|host-closes|client-esc)$")
    set(private_network sh ${CMAKE_CURRENT_SOURCE_DIR}/net/private_network.sh)
  endif()
  # The full disk is a small file system of the case's own.
  set(private_mounts)
  if(case STREQUAL "full-disk")
    set(private_mounts sh ${CMAKE_CURRENT_SOURCE_DIR}/app/private_mounts.sh)
  endif()
  # The X server starts outside that network: one inside would pick its
  # display by the abstract socket, free there, and take over the socket file
  # of a server another test runs on the same number.
  add_test(NAME tessera_program_${case}
           COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/display/with_xvfb.sh ${private_network}
                   ${private_mounts} sh ${CMAKE_CURRENT_SOURCE_DIR}/app/program.sh ${case}
                   $<TARGET_FILE:tessera> ${TESSERA_GAME_DIR} $<TARGET_FILE:close_window>
                   $<TARGET_FILE:tessera-headless> $<TARGET_FILE:glyph_offset>)
  set_tests_properties(tessera_program_${case} PROPERTIES LABELS app_program TIMEOUT 600
    SKIP_RETURN_CODE 77 ENVIRONMENT "XVFB_SCREEN=1024x768x24")
endforeach()
