# Training run of the instrumented orvc: each benchmark program of bench/classic is
# checked against its known answer and run a quarter of its benchmark count, through the
# benchmark driver. The profile directory starts empty, since profile files of an earlier
# instrumented orvc would be merged into this one's; STAMP is written only after every
# program has run and answered rightly.
# Usage: cmake -DORVC=... -DLIBRARY=... -DPROFILE=... -DSTAMP=... -DPROGRAMS=a.pl|b.pl
#        -P pgo_train.cmake
file(REMOVE ${STAMP})
file(REMOVE_RECURSE ${PROFILE})
file(MAKE_DIRECTORY ${PROFILE})
string(REPLACE "|" ";" programs "${PROGRAMS}")
foreach(program ${programs})
  get_filename_component(dir ${program} DIRECTORY)
  get_filename_component(name ${program} NAME)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E env ORV=${LIBRARY} ${ORVC} -e
            "consult('orv_clock.pl'), consult('driver.pl'), consult('${name}'), bench_name(N), bench_check(N), bench_count(C), R is max(1, C // 4), bench_loop(R), write(trained), nl, halt"
    WORKING_DIRECTORY ${dir}
    INPUT_FILE /dev/null
    OUTPUT_VARIABLE out
    ERROR_VARIABLE out
    RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR out MATCHES "WRONG" OR NOT out MATCHES "trained")
    message(FATAL_ERROR "Training run of ${name} failed (${status}):\n${out}")
  endif()
endforeach()
file(GLOB profiles ${PROFILE}/*.gcda)
if(NOT profiles)
  message(FATAL_ERROR "The training runs wrote no profile into ${PROFILE}")
endif()
file(TOUCH ${STAMP})
