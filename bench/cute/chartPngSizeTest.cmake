# Runs chart_png with --width 800 --height 400 and checks that the PNG has
# that size (the header's width and height, four bytes each).
# Variables: CHART_PNG, OUTPUT_DIR.
set(output ${OUTPUT_DIR}/chart-800x400.png)
file(REMOVE ${output})
execute_process(COMMAND ${CHART_PNG} ${output} --width 800 --height 400 RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT EXISTS ${output})
  message(FATAL_ERROR "chart_png failed: ${result}")
endif()
file(READ ${output} dimensions OFFSET 16 LIMIT 8 HEX)
if(NOT dimensions STREQUAL "0000032000000190")
  message(FATAL_ERROR "${output} is not 800 x 400 pixels (width and height ${dimensions})")
endif()
