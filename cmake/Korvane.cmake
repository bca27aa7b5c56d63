# The flags every target of this project is built with, in one place: each library, executable, test,
# benchmark, tool and fuzz target links korvane_cfg (korvane_check_cfg at the end of the top CMakeLists
# refuses a target that does not). Linked PRIVATE, so nothing leaks to a consumer's consumers.
add_library(korvane_cfg INTERFACE)
if(MSVC)
  target_compile_options(korvane_cfg INTERFACE /W4 /utf-8 $<$<BOOL:${KORVANE_WERROR}>:/WX>)
else()
  # -Woverloaded-virtual is C++'s alone: the one C program (a benchmark's floor) takes the rest.
  target_compile_options(korvane_cfg INTERFACE -Wall -Wextra -Wshadow $<$<COMPILE_LANGUAGE:CXX>:-Woverloaded-virtual>
                                               $<$<BOOL:${KORVANE_WERROR}>:-Werror>)
endif()
# No QByteArray turned silently into char* or QString, no connect to a lambda without a context object
# (it would outlive its receiver), and string sums built in one allocation.
target_compile_definitions(korvane_cfg INTERFACE KORVANE_VERSION="${PROJECT_VERSION}" QT_NO_CAST_FROM_BYTEARRAY
                                                 QT_NO_CONTEXTLESS_CONNECT QT_USE_QSTRINGBUILDER)

# The product code (src/ and tools/) is held to stricter habits than the tests and benchmarks: no implicit
# conversions between QString and 8-bit text, no C-style casts, nothing Qt has deprecated.
add_library(korvane_product_cfg INTERFACE)
target_link_libraries(korvane_product_cfg INTERFACE korvane_cfg)
target_compile_definitions(korvane_product_cfg INTERFACE QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII
                                                         QT_NO_URL_CAST_FROM_STRING QT_DISABLE_DEPRECATED_UP_TO=0x060400)
if(NOT MSVC)
  target_compile_options(korvane_product_cfg INTERFACE -Wold-style-cast -Wnon-virtual-dtor)
endif()

# korvane_check_cfg(dir): stops the configure when a target built from sources in dir or below it does
# not link korvane_cfg (or korvane_product_cfg), so that no target is built without the project's flags.
function(korvane_check_cfg dir)
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target IN LISTS _targets)
    get_target_property(_type ${_target} TYPE)
    # Qt's resource object libraries hold rcc's generated code only.
    get_target_property(_resource ${_target} _qt_resource_name)
    if(NOT _resource AND _type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      get_target_property(_libs ${_target} LINK_LIBRARIES)
      if(NOT _libs MATCHES "(^|;)korvane_(product_)?cfg(;|$)")
        message(FATAL_ERROR "${_target} (${dir}) does not link korvane_cfg or korvane_product_cfg")
      endif()
    endif()
  endforeach()
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_subdir IN LISTS _subdirs)
    korvane_check_cfg(${_subdir})
  endforeach()
endfunction()

# korvane_logic_library(name SOURCES ... LIBS ...): a logic library of one src/ folder. It links QtCore,
# QtGui and QtSql at most; never Qt6::Widgets, so a widget include in it fails to compile.
function(korvane_logic_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  target_link_libraries(${name} PRIVATE korvane_product_cfg)
  target_precompile_headers(${name} PRIVATE <QString> <QList> <QVariant> <QDate> <QDateTime>)
  get_target_property(_libs ${name} LINK_LIBRARIES)
  if(_libs MATCHES "Widgets|PrintSupport")
    message(FATAL_ERROR "${name} is a logic library and may not link Qt Widgets")
  endif()
endfunction()

# korvane_ui_library(name SOURCES ... LIBS ...): the screens of one src/ folder.
function(korvane_ui_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} Qt6::Widgets)
  target_link_libraries(${name} PRIVATE korvane_product_cfg)
  target_precompile_headers(${name} PRIVATE <QString> <QList> <QVariant> <QWidget> <QLabel> <QLineEdit>
                                            <QPushButton>)
endfunction()

# korvane_test(name [LOGIC] SOURCES ... LIBS ...): one QtTest executable, run by ctest offscreen with a
# private HOME and runtime folder so that Qt and fontconfig write nothing outside the build tree. LOGIC:
# the tests of logic libraries, built without Qt Widgets (a widget include there fails to compile).
function(korvane_test name)
  cmake_parse_arguments(ARG "LOGIC" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  # The Windows build runs the logic tests and the printouts' (the report engine to PDF) under Wine; the
  # screens' tests stay with the Linux build, where the pseudo-terminals and chattr they use exist.
  if(WIN32 AND NOT ARG_LOGIC AND NOT name IN_LIST KORVANE_WINDOWS_TESTS)
    return()
  endif()
  if(ARG_LOGIC)
    if(ARG_LIBS MATCHES "_ui|Widgets|PrintSupport")
      message(FATAL_ERROR "${name} tests logic and may not link screens or Qt Widgets")
    endif()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMainGui.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvane_testsupport_core Qt6::Test)
  else()
    add_executable(${name} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/TestMainWidgets.cpp)
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} korvane_testsupport Qt6::Test)
  endif()
  target_link_libraries(${name} PRIVATE korvane_cfg)
  target_precompile_headers(${name} PRIVATE <QTest> <QString> <QSqlQuery> <QSqlDatabase> <QVariant>)
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  # One ctest entry per test class, so that a crash in one class does not hide the others. The classes
  # are read from the sources' KORVANE_TEST_CLASS(Name) lines; a changed source configures again.
  set(_classes "")
  foreach(_src IN LISTS ARG_SOURCES)
    get_filename_component(_path ${_src} ABSOLUTE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_path})
    file(STRINGS ${_path} _lines REGEX "^KORVANE_TEST_CLASS\\([A-Za-z0-9_]+\\)")
    foreach(_line IN LISTS _lines)
      string(REGEX REPLACE "^KORVANE_TEST_CLASS\\(([A-Za-z0-9_]+)\\).*" "\\1" _class "${_line}")
      list(APPEND _classes ${_class})
    endforeach()
  endforeach()
  if(NOT _classes)
    message(FATAL_ERROR "${name}: no KORVANE_TEST_CLASS(Name) line in its sources")
  endif()
  foreach(_class IN LISTS _classes)
    # Each class gets its own HOME, so that classes running side by side do not share Qt's files.
    set(_home ${CMAKE_CURRENT_BINARY_DIR}/${name}.home/${_class})
    file(MAKE_DIRECTORY ${_home} ${_home}/run)
    set(_env "QT_QPA_PLATFORM=offscreen;HOME=${_home};XDG_RUNTIME_DIR=${_home}/run;XDG_CONFIG_HOME=${_home}/config;XDG_CACHE_HOME=${_home}/cache;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;KORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
    if(WIN32 AND CMAKE_CROSSCOMPILING)
      # Under Wine: the prefix's DLLs and Qt plugins, and Wine's own messages left out.
      # The PDF and barcode tools come through tests/support/WineTool.cpp.
      list(APPEND _env "WINEPATH=Z:${KORVANE_WIN_PREFIX}/bin\\;Z:${CMAKE_BINARY_DIR}/wine-tools"
           "QT_PLUGIN_PATH=Z:${KORVANE_WIN_PREFIX}/plugins" "WINEDEBUG=-all")
    endif()
    add_test(NAME ${name}.${_class} COMMAND ${name} -class ${_class})
    set_tests_properties(${name}.${_class} PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS ${name} ENVIRONMENT "${_env}")
    # The same class again on the test cluster of PostgreSQL: every test data folder then points at a
    # fresh database on the server (tests of the file itself skip there).
    if(KORVANE_PG_TESTS)
      set(_pghome ${_home}.pg)
      file(MAKE_DIRECTORY ${_pghome} ${_pghome}/run)
      string(REPLACE "${_home}" "${_pghome}" _pgenv "${_env}")
      add_test(NAME ${name}.${_class}.pg COMMAND ${name} -class ${_class})
      set_tests_properties(${name}.${_class}.pg PROPERTIES TIMEOUT ${ARG_TIMEOUT} LABELS "${name};pg"
        FIXTURES_REQUIRED korvane_pg ENVIRONMENT "${_pgenv};KORVANE_TEST_PG=host=${KORVANE_PG_DIR} user=postgres")
    endif()
  endforeach()
endfunction()
