# The run directory: the working directory the program starts in, assembled by the build
# from the hand-written data in data/ and the folders the program expects.
set(QUORVANT_RUN_DIRECTORY ${CMAKE_BINARY_DIR}/run)

set(run_directory_folders
    enginefiles guifiles groundtextures detailmaps wavetextures objects landscapes screenshots)
list(TRANSFORM run_directory_folders PREPEND ${QUORVANT_RUN_DIRECTORY}/)

add_custom_target(rundir ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${run_directory_folders}
    COMMAND ${CMAKE_COMMAND} -E copy_directory ${PROJECT_SOURCE_DIR}/data
            ${QUORVANT_RUN_DIRECTORY}
    COMMENT "Assembling the run directory ${QUORVANT_RUN_DIRECTORY}"
    VERBATIM)
