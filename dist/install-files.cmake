# Runs at install time, with CMAKE_INSTALL_PREFIX the prefix being installed
# to; file(INSTALL) adds DESTDIR itself.
set(prefix "${CMAKE_INSTALL_PREFIX}")
# A packager (or a test) may put the homes elsewhere at install time.
if(DEFINED ENV{VARX_HOMES_DIR})
  set(VARX_HOMES_DIR "$ENV{VARX_HOMES_DIR}")
endif()
set(VARX_BINDIR "${prefix}/${VARX_BINDIR_NAME}")
set(VARX_DATA_DIR "${prefix}/${VARX_DATADIR_NAME}/varx")
# logrotate reads /etc/logrotate.d only; a private prefix keeps its own.
if(prefix STREQUAL "/usr" OR prefix STREQUAL "/usr/local")
  set(logrotate_dir "/etc/logrotate.d")
else()
  set(logrotate_dir "${prefix}/etc/logrotate.d")
endif()

# Installs into different prefixes may run at once (the tests do).
string(MD5 prefix_key "$ENV{DESTDIR}${prefix}")
set(work "${VARX_DIST_WORK}/${prefix_key}")

function(varx_install_configured source name destination)
  configure_file("${source}" "${work}/${name}" @ONLY)
  file(INSTALL "${work}/${name}" DESTINATION "${destination}" ${ARGN})
endfunction()

varx_install_configured("${VARX_DIST_SOURCE}/varx@.service.in" "varx@.service"
                        "${prefix}/lib/systemd/system")
varx_install_configured("${VARX_DIST_SOURCE}/varx.logrotate.in" "varx" "${logrotate_dir}")
varx_install_configured("${VARX_DIST_SOURCE}/varx-newhome.in" "varx-newhome" "${VARX_BINDIR}"
                        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                        GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(GLOB pages "${VARX_MAN_SOURCE}/*.[1-8]")
foreach(page ${pages})
  get_filename_component(name "${page}" NAME)
  string(REGEX REPLACE ".*\\.([1-8])$" "\\1" section "${name}")
  varx_install_configured("${page}" "${name}" "${prefix}/${VARX_MANDIR_NAME}/man${section}")
endforeach()
