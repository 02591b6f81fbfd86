# Installs the build into a temporary prefix and starts the program there
# through its link in bin, with a window on the offscreen platform. The
# window reads the language pack beside the real executable; the pack's
# version it records in the settings ("ver=1" gives the double 1.0) shows
# that it found the file. Arguments: BUILD, WORK.
file(REMOVE_RECURSE ${WORK})
set(prefix ${WORK}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
                RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "install failed: ${status}")
endif()
foreach(file lib/tarnix/tarnix lib/tarnix/tarnix_window.so lib/tarnix/tarnix.lng bin/tarnix
             share/applications/tarnix.desktop share/icons/hicolor/scalable/apps/tarnix.svg
             share/mime/packages/tarnix.xml share/man/man1/tarnix.1.gz)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

# The window runs until it is stopped: the time-out ends it.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DISPLAY=:0 QT_QPA_PLATFORM=offscreen
          XDG_CONFIG_HOME=${WORK}/config ${prefix}/bin/tarnix -l ${WORK}/x.ips
  WORKING_DIRECTORY ${WORK} TIMEOUT 8 OUTPUT_QUIET ERROR_QUIET)
set(settings ${WORK}/config/tarnix/registry.reg)
if(NOT EXISTS ${settings})
  message(FATAL_ERROR "the installed program wrote no settings")
endif()
file(READ ${settings} text)
string(FIND "${text}" "\"tarnix-langpack\"=hex:00,00,00,00,00,00,f0,3f" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the installed program did not find its language pack:\n${text}")
endif()
