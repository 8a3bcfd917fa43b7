# The verdict shared by the tree checks that keep a list of the files still breaking their rule (run with cmake -P).
# The list only shrinks: a file breaking the rule is a fault unless listed, a listed file that keeps the rule now is a
# fault too (its entry goes), and so is an entry naming no file the check read.

# allow_list_judge(<faults var> <file> <listed files var> <what the file breaks var> <verb> <clean text>)
function(allow_list_judge faults_var file listed_var found_var verb clean)
    set(faults "${${faults_var}}")
    list(FIND ${listed_var} "${file}" listed)
    if(NOT "${${found_var}}" STREQUAL "" AND listed EQUAL -1)
        list(JOIN ${found_var} ", " shown)
        string(APPEND faults "\n  ${file} ${verb} ${shown}")
    elseif("${${found_var}}" STREQUAL "" AND NOT listed EQUAL -1)
        string(APPEND faults "\n  ${file} ${clean}: remove it from the list")
    endif()
    set(${faults_var} "${faults}" PARENT_SCOPE)
endfunction()

# allow_list_stale(<faults var> <listed files var> <files read var> <what a file read is>)
function(allow_list_stale faults_var listed_var files_var what)
    set(faults "${${faults_var}}")
    foreach(listed IN LISTS ${listed_var})
        if(NOT listed IN_LIST ${files_var})
            string(APPEND faults "\n  ${listed} is listed but is no ${what}: remove it from the list")
        endif()
    endforeach()
    set(${faults_var} "${faults}" PARENT_SCOPE)
endfunction()
