# Install rules and the Debian package.
#
# Layout under the prefix: the programs in bin; the module library and the platform libraries in
# the private folder ${NV_INSTALL_PRIVATE_LIBDIR}, reached through run paths relative to
# $ORIGIN, so the installed tree can be moved; the schema scripts in share/norvia/schema (the
# programs carry the schema text compiled in; the scripts are for creating the tables by hand).

set(NV_PROGRAMS norvia-host norvia-demo)

# Every shared library the layers build: the platform libraries and the module.
set(NV_PRIVATE_LIBRARIES)
foreach(layer IN LISTS NV_LAYERS)
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${layer}/CMakeLists.txt)
    continue()
  endif()
  get_property(layer_targets DIRECTORY ${layer} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS layer_targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "SHARED_LIBRARY" OR type STREQUAL "MODULE_LIBRARY")
      list(APPEND NV_PRIVATE_LIBRARIES ${target})
    endif()
  endforeach()
endforeach()

set_target_properties(${NV_PROGRAMS} PROPERTIES
  INSTALL_RPATH "$ORIGIN/${NV_PRIVATE_LIBDIR_FROM_BINDIR}")
set_target_properties(${NV_PRIVATE_LIBRARIES} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${NV_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${NV_PRIVATE_LIBRARIES} LIBRARY DESTINATION ${NV_INSTALL_PRIVATE_LIBDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/schema/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/norvia/schema
  FILES_MATCHING PATTERN "*.sql")

# cpack -G DEB, from the build folder.
set(NV_PACKAGE_MAINTAINER "Norvia <soporte@norvia.example>" CACHE STRING
    "Maintainer field of the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME norvia-tavex)
set(CPACK_PACKAGE_VENDOR Norvia)
set(CPACK_PACKAGE_CONTACT "${NV_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Copia de escenarios de presupuesto de nómina / payroll budget scenario copy")
# The summary above becomes the first line of the description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Módulo CNmTavex de la suite de nómina y recursos humanos: copia un escenario
de presupuesto de nómina (empresa, año, secuencia) en un escenario nuevo,
grupo de tablas por grupo de tablas, con un avance por grupo, una lista de
errores y un informe de errores imprimible. Incluye el programa anfitrión
norvia-host, que abre el módulo, y norvia-demo, que crea una base de datos de
demostración.

Module CNmTavex of the human-resources and payroll suite: it copies a payroll
budget scenario (company, year, sequence) into a new scenario, table group by
table group, with a progress row per group, an error list and a printable
error report. It includes the host program norvia-host, which opens the
module, and norvia-demo, which creates a demo database.")
# The libraries the binaries link come from dpkg-shlibdeps; what they load by name at run time
# is added here: Qt's SQL drivers and the fonts the forms and the report are drawn with.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, fonts-liberation2, fonts-dejavu-core")
include(CPack)
