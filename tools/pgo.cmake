# Profile-guided optimisation of the release build with GCC. An instrumented copy of orvc
# is built in its own binary directory from this same source tree, runs the classic
# benchmark programs of bench/classic once (tools/pgo_train.cmake), and the engine and
# orvc are then compiled with the profile those runs leave.
#
# Order of a build: instrumented orvc, training (which writes the stamp), final objects.
# The instrumented build runs on every build and is incremental; a changed source relinks
# the instrumented orvc (a changed boot file is copied into its library directory), which
# reruns the training, whose new stamp recompiles every final object. A final object is
# thus never compiled against a profile of other sources. GCC 12 stops on such a profile
# by default (coverage-mismatch is an error). With -Wno-coverage-mismatch it drops the
# profile of a function whose control flow changed, but it matches functions by their
# order in the file and takes a profile whose control flow has the same shape without a
# word, counts that no longer fit the code; the warning off is only a guard for an object
# built on its own.

set(orv_pgo_default OFF)
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU"
   AND NOT ORV_SANITIZE AND NOT ORV_FUZZ)
  set(orv_pgo_default ON)
endif()
option(ORV_PGO "Optimise the release build with a profile of the bench/classic programs (GCC)"
       ${orv_pgo_default})

# ---- the instrumented build and the training ----

# The instrumented build has the flags of this one but no link-time optimisation: GCC
# places the counters before that runs, so the profile fits the final objects all the
# same, and the instrumented link stays short.
#
# GCC names a profile file after the absolute path of its object file, with each / as #.
# -fprofile-prefix-path strips the binary directory from that path, so the instrumented
# object build-release/pgo-instrumented/CMakeFiles/orv_engine.dir/prolog/sol/bc.cpp.o and
# the final build-release/CMakeFiles/orv_engine.dir/prolog/sol/bc.cpp.o both map to
# PROFILE/CMakeFiles#orv_engine.dir#prolog#sol#bc.cpp.gcda; without it each build would
# look for profile files named after its own objects.
function(orv_pgo_setup)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    message(FATAL_ERROR "ORV_PGO needs GCC; configure with -DORV_PGO=OFF")
  endif()
  include(ExternalProject)
  set(dir ${CMAKE_BINARY_DIR}/pgo-instrumented)
  set(profile ${CMAKE_BINARY_DIR}/pgo-profile)
  set(stamp ${CMAKE_BINARY_DIR}/pgo-profile.stamp)
  set(orvc ${dir}/orvc)
  # $(MAKE) lets the instrumented build share the outer make's jobs.
  if(CMAKE_GENERATOR MATCHES "Make")
    set(build $(MAKE))
  else()
    set(build ${CMAKE_COMMAND} --build ${dir} --target)
  endif()
  ExternalProject_Add(orv_pgo_instrumented
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${dir}
    PREFIX ${CMAKE_BINARY_DIR}/pgo-instrumented-stamps
    CMAKE_CACHE_ARGS
      -DCMAKE_BUILD_TYPE:STRING=Release
      -DORV_PGO:BOOL=OFF
      -DCMAKE_INTERPROCEDURAL_OPTIMIZATION:BOOL=OFF
      -DCMAKE_C_COMPILER:FILEPATH=${CMAKE_C_COMPILER}
      -DCMAKE_CXX_COMPILER:FILEPATH=${CMAKE_CXX_COMPILER}
      -DORV_LIBRARY_DIR:STRING=${ORV_LIBRARY_DIR}
      -DCMAKE_CXX_FLAGS_RELEASE:STRING=${CMAKE_CXX_FLAGS_RELEASE}
      "-DCMAKE_CXX_FLAGS:STRING=${CMAKE_CXX_FLAGS} -fprofile-generate=${profile} -fprofile-update=single -fprofile-prefix-path=${dir}"
      "-DCMAKE_EXE_LINKER_FLAGS:STRING=${CMAKE_EXE_LINKER_FLAGS} -fprofile-generate=${profile}"
    BUILD_COMMAND ${build} orvc library_directory
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${orvc} ${dir}/lib/prolog.boot
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

  # The training set is fixed: programs added to bench/classic later are measured by
  # bench/compare, never trained on.
  set(programs)
  foreach(name nrev fib tak queens crypt qsort deriv meta prover zebra sieve query)
    list(APPEND programs ${CMAKE_SOURCE_DIR}/bench/classic/${name}.pl)
  endforeach()
  string(REPLACE ";" "|" program_list "${programs}")
  add_custom_command(OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DORVC=${orvc} -DLIBRARY=${dir}/lib -DPROFILE=${profile}
            -DSTAMP=${stamp} -DPROGRAMS=${program_list}
            -P ${CMAKE_SOURCE_DIR}/tools/pgo_train.cmake
    DEPENDS orv_pgo_instrumented ${orvc} ${dir}/lib/prolog.boot ${programs}
            ${CMAKE_SOURCE_DIR}/bench/classic/driver.pl ${CMAKE_SOURCE_DIR}/bench/classic/orv_clock.pl
            ${CMAKE_SOURCE_DIR}/tools/pgo_train.cmake
    COMMENT "Training the instrumented orvc on the bench/classic programs"
    VERBATIM)
  add_custom_target(orv_pgo_profile DEPENDS ${stamp})
  set(ORV_PGO_PROFILE ${profile} PARENT_SCOPE)
  set(ORV_PGO_STAMP ${stamp} PARENT_SCOPE)
endfunction()

# ---- the optimised targets ----

# Each object of TARGETS is compiled after the training and again after every new one.
# -fprofile-partial-training optimises what the training never ran as if there were no
# profile, instead of for size; -Wno-missing-profile covers objects the instrumented orvc
# did not link from the engine's archive. The profile is read when each object is
# compiled, so the link (with link-time optimisation) needs no flag of its own.
function(orv_pgo_use)
  foreach(target ${ARGN})
    target_compile_options(${target} PRIVATE -fprofile-use=${ORV_PGO_PROFILE}
      -fprofile-partial-training -fprofile-prefix-path=${CMAKE_BINARY_DIR} -Wno-missing-profile
      -Wno-coverage-mismatch)
    add_dependencies(${target} orv_pgo_profile)
    get_target_property(sources ${target} SOURCES)
    set_property(SOURCE ${sources} APPEND PROPERTY OBJECT_DEPENDS ${ORV_PGO_STAMP})
  endforeach()
endfunction()
