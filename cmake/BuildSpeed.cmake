# Shorter builds of the same programs. orvatext_speed_up_build(), called once every target is
# defined, sets every library, program and test up to compile against a precompiled header of the
# Qt and standard headers that its layer may use. A folder's CMakeLists.txt needs nothing for it:
# a target added there is found and set up like the others.
#
# One precompiled header serves every target of a layer: Qt Core (with Gui, whose own headers the
# document hardly uses) and Qt Widgets. The core's header holds no widgets, so a widget used below
# the windows still fails to compile. A header is made once, by a target of its own that has only
# the flags every user of it shares, and reused (REUSE_FROM); a user may add macros of its own.
# The tests of one folder and layer share a header with QtTest in it besides, made by one of them,
# since QtTest's headers take the folder's QT_TESTCASE_BUILDDIR and QT_TESTCASE_SOURCEDIR.

option(ORVATEXT_PRECOMPILE_HEADERS "Compile against precompiled Qt and standard headers" ON)
# Each library's sources compile a few at a time as one source (a unity build): the headers and
# the code they make are compiled once a batch instead of once a file. A source that cannot share
# a batch (a name of its own that another file of its library has too) is set apart with the
# source property SKIP_UNITY_BUILD_INCLUSION.
option(ORVATEXT_UNITY_BUILD "Compile each library's sources in batches (unity build)" ON)
set(ORVATEXT_UNITY_BATCH_SIZE 8 CACHE STRING "Sources of a library compiled as one in a unity build")
# Sources with a helper of their own whose name another source of the library uses too.
set(orvatext_unity_apart
    src/language/backup.cpp
    src/lngtool/interchangecommands.cpp
    src/memory/translationmemory.cpp
    src/views/languagespanel.cpp
    fuzz/interchangecheck.cpp)

set(orvatext_pch_core_headers
    <algorithm> <array> <functional> <memory> <optional> <utility> <vector>
    <QByteArray> <QCoreApplication> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale>
    <QObject> <QPointer> <QRegularExpression> <QSettings> <QStandardPaths> <QString> <QStringList>
    <QStringView> <QTemporaryDir> <QTextStream> <QTimer>)
set(orvatext_pch_widgets_headers ${orvatext_pch_core_headers}
    <QAction> <QApplication> <QCheckBox> <QDialog> <QHeaderView> <QLabel> <QLineEdit> <QMenu>
    <QPlainTextEdit> <QPushButton> <QScrollBar> <QStatusBar> <QTableView> <QTextBlock> <QTreeWidget>
    <QUndoStack> <QVBoxLayout> <QWidget>)
set(orvatext_pch_test_headers <QSignalSpy> <QTest>)
# A folder's tests get a header of their own from this many on; fewer reuse their layer's.
set(ORVATEXT_PCH_TESTS_PER_FOLDER 4 CACHE STRING "Tests of one folder and layer that share a header with QtTest")

# Every library and program below dir, in the order they were added.
function(_orvatext_targets_below dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        _orvatext_targets_below(${sub} more)
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# The Qt modules whose macros reach the sources of target: the ones it links, and the ones the
# project's libraries it links pass on to their users.
function(_orvatext_qt_modules target property out)
    get_target_property(libs ${target} ${property})
    set(modules)
    foreach(lib IN LISTS libs)
        if(lib MATCHES "^Qt6::(.+)$")
            list(APPEND modules ${CMAKE_MATCH_1})
        elseif(NOT lib MATCHES "\\$<" AND TARGET ${lib})
            get_target_property(imported ${lib} IMPORTED)
            if(NOT imported)
                _orvatext_qt_modules(${lib} INTERFACE_LINK_LIBRARIES more)
                list(APPEND modules ${more})
            endif()
        endif()
    endforeach()
    list(REMOVE_DUPLICATES modules)
    set(${out} ${modules} PARENT_SCOPE)
endfunction()

# The layer's own header, made by a target with nothing but the flags all its users share.
function(_orvatext_layer_pch layer)
    set(maker orvatext_pch_${layer})
    if(TARGET ${maker})
        return()
    endif()
    set(source ${CMAKE_BINARY_DIR}/orvatext_pch/${layer}.cpp)
    if(NOT EXISTS ${source})
        file(WRITE ${source} "// Makes the precompiled header of the ${layer} layer.\n")
    endif()
    add_library(${maker} OBJECT ${source})
    if(layer STREQUAL "widgets")
        target_link_libraries(${maker} PRIVATE Qt6::Widgets)
    else()
        target_link_libraries(${maker} PRIVATE Qt6::Core)
    endif()
    target_precompile_headers(${maker} PRIVATE ${orvatext_pch_${layer}_headers})
    set_target_properties(${maker} PROPERTIES AUTOMOC OFF)
endfunction()

# A program's or test's classes are declared in its sources, whose .moc files they include, so
# the source that AUTOMOC adds to it for the moc files of its headers is empty: it compiles in no
# time without the precompiled header, and loading that would cost more than all the rest.
function(_orvatext_moc_apart target)
    get_target_property(automoc ${target} AUTOMOC)
    if(automoc)
        get_target_property(folder ${target} SOURCE_DIR)
        get_target_property(build_folder ${target} BINARY_DIR)
        set_source_files_properties(${build_folder}/${target}_autogen/mocs_compilation.cpp DIRECTORY ${folder}
            PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

function(orvatext_speed_up_build)
    _orvatext_targets_below(${PROJECT_SOURCE_DIR} targets)
    if(ORVATEXT_UNITY_BUILD)
        foreach(target IN LISTS targets)
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "STATIC_LIBRARY")
                set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                    UNITY_BUILD_BATCH_SIZE ${ORVATEXT_UNITY_BATCH_SIZE})
            endif()
        endforeach()
        foreach(source IN LISTS orvatext_unity_apart)
            get_filename_component(folder ${PROJECT_SOURCE_DIR}/${source} DIRECTORY)
            set_source_files_properties(${PROJECT_SOURCE_DIR}/${source} DIRECTORY ${folder}
                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endforeach()
    endif()
    if(NOT ORVATEXT_PRECOMPILE_HEADERS)
        return()
    endif()
    set(test_folders)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$"
           OR target MATCHES "^orvatext_pch_")
            continue()
        endif()
        _orvatext_qt_modules(${target} LINK_LIBRARIES modules)
        if("Widgets" IN_LIST modules)
            set(layer widgets)
            set(flavour widgets)
        elseif("Gui" IN_LIST modules)
            set(layer core)
            set(flavour gui)
        elseif("Core" IN_LIST modules)
            set(layer core)
            set(flavour core)
        else()
            continue()
        endif()
        get_target_property(direct ${target} LINK_LIBRARIES)
        if(type STREQUAL "EXECUTABLE" AND "Qt6::Test" IN_LIST direct)
            # Tests are shared out by folder below, once all are known; QtTest's headers differ
            # with Gui and Widgets.
            get_target_property(folder ${target} BINARY_DIR)
            string(MAKE_C_IDENTIFIER "${folder}_${flavour}" key)
            if(NOT key IN_LIST test_folders)
                list(APPEND test_folders ${key})
                set(tests_${key})
            endif()
            list(APPEND tests_${key} ${target})
            set(layer_${key} ${layer})
            continue()
        endif()
        _orvatext_layer_pch(${layer})
        set_target_properties(${target} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM orvatext_pch_${layer})
        if(type STREQUAL "EXECUTABLE")
            _orvatext_moc_apart(${target})
        endif()
    endforeach()

    foreach(key IN LISTS test_folders)
        set(layer ${layer_${key}})
        set(tests ${tests_${key}})
        # The maker is a test with no macros of its own and no Qt module besides QtTest and what
        # its libraries bring, so that its header fits every other test of the folder.
        set(maker)
        list(LENGTH tests count)
        if(count GREATER_EQUAL ORVATEXT_PCH_TESTS_PER_FOLDER)
            foreach(test IN LISTS tests)
                get_target_property(definitions ${test} COMPILE_DEFINITIONS)
                get_target_property(direct ${test} LINK_LIBRARIES)
                list(FILTER direct INCLUDE REGEX "^Qt6::")
                if(NOT definitions AND direct STREQUAL "Qt6::Test")
                    set(maker ${test})
                    break()
                endif()
            endforeach()
        endif()
        if(maker)
            target_precompile_headers(${maker} PRIVATE ${orvatext_pch_${layer}_headers} ${orvatext_pch_test_headers})
            list(REMOVE_ITEM tests ${maker})
        else()
            _orvatext_layer_pch(${layer})
            set(maker orvatext_pch_${layer})
        endif()
        foreach(test IN LISTS tests)
            set_target_properties(${test} PROPERTIES PRECOMPILE_HEADERS_REUSE_FROM ${maker})
        endforeach()
        foreach(test IN LISTS tests_${key})
            _orvatext_moc_apart(${test})
        endforeach()
    endforeach()
endfunction()
