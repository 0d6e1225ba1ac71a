# fish completion for zendrika, the window: its options, the languages --lang takes and a file
# for --record.
complete -c zendrika -f
complete -c zendrika -s h -l help -d 'Display the help'
complete -c zendrika -l help-all -d "Display the help with Qt's own options"
complete -c zendrika -s v -l version -d 'Display the version'
complete -c zendrika -l lang -x -a 'de fr en' -d 'Show the window in this language'
complete -c zendrika -l record -r -F -d 'Keep the record in this file'
complete -c zendrika -l no-record -d 'Record neither devices nor set requests'
