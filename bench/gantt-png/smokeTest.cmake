# Runs gantt_png on the two-job pair and checks that a PNG of 1200 x 600 pixels
# is written, then that a missing request fails naming the file and writes
# nothing.
# Variables: GANTT_PNG, DATA_DIR, OUTPUT_DIR.
set(output ${OUTPUT_DIR}/twoJobs.png)
file(REMOVE ${output})
execute_process(COMMAND ${GANTT_PNG} ${DATA_DIR}/twoJobs.request.xml ${DATA_DIR}/twoJobs.response.xml ${output} --mode Jobs
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "gantt_png failed: ${result}")
endif()
file(SIZE ${output} size)
file(READ ${output} signature LIMIT 8 HEX)
if(size EQUAL 0 OR NOT signature STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "${output} is no PNG (${size} bytes)")
endif()
# The picture has the size of the window: 1200 x 600 (the header's width and
# height, four bytes each).
file(READ ${output} dimensions OFFSET 16 LIMIT 8 HEX)
if(NOT dimensions STREQUAL "000004b000000258")
  message(FATAL_ERROR "${output} is not 1200 x 600 pixels (width and height ${dimensions})")
endif()

set(missing ${OUTPUT_DIR}/missing.request.xml)
set(output ${OUTPUT_DIR}/missing.png)
file(REMOVE ${output})
execute_process(COMMAND ${GANTT_PNG} ${missing} ${DATA_DIR}/twoJobs.response.xml ${output}
                RESULT_VARIABLE result ERROR_VARIABLE errors OUTPUT_QUIET)
if(result EQUAL 0 OR NOT errors MATCHES "Cannot load '${missing}'" OR EXISTS ${output})
  message(FATAL_ERROR "missing request: exit ${result}, errors: ${errors}")
endif()
