# fish completion for zendrika-cli: its commands, each command's options, the list formats, and
# this PC's network adapters for --adapter.

# The PC's adapters as the kernel names them, loopback left out: the names --adapter takes.
function __zendrika_cli_adapters
    for dir in /sys/class/net/*
        test -r $dir/flags; or continue
        read -l flags <$dir/flags; or continue
        # IFF_LOOPBACK
        test (math "bitand($flags, 8)") -eq 0; or continue
        basename $dir
    end
end

set -l commands search set batch assign free adapters devices log watch report
complete -c zendrika-cli -f
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -l help -d 'Print the help and exit'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -l version -d 'Print the version and exit'
complete -c zendrika-cli -l record -r -F -d "The record's file"
complete -c zendrika-cli -l no-record -d 'Record nothing, read no record'

complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a search -d 'List every device that answers a search'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a set -d 'Give one device an address, mask and host name'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a batch -d 'Configure every device a CSV file lists'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a assign -d 'Give many devices addresses from a range'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a free -d 'List the next free addresses on each subnet'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a adapters -d "Show this PC's network adapters"
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a devices -d 'List the devices the record remembers'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a log -d 'List the set requests sent'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a watch -d 'Search again and again and report changes'
complete -c zendrika-cli -n "not __fish_seen_subcommand_from $commands" -a report -d 'Write the commissioning report as HTML'

# Every command's own --help.
complete -c zendrika-cli -n "__fish_seen_subcommand_from $commands" -l help -d 'Print the help and exit'
complete -c zendrika-cli -n '__fish_seen_subcommand_from search set batch assign free' -l wait -x -d 'Seconds to wait'
complete -c zendrika-cli -n '__fish_seen_subcommand_from search set batch assign free watch' -l adapter -x -a '(__zendrika_cli_adapters)' -d 'Only this adapter'
complete -c zendrika-cli -n '__fish_seen_subcommand_from search set batch assign free adapters devices log' -l format -x -a 'table csv json' -d 'Output format'
complete -c zendrika-cli -n '__fish_seen_subcommand_from search batch assign free adapters devices log' -l raw-csv -d 'CSV cells exactly as they are'
complete -c zendrika-cli -n '__fish_seen_subcommand_from search' -l order -x -a 'sorted arrival' -d 'Order of the devices'
complete -c zendrika-cli -n '__fish_seen_subcommand_from set batch' -l reconfigure -d 'Also devices that have an address'
complete -c zendrika-cli -n '__fish_seen_subcommand_from set batch assign' -l force -d 'Send even to an address in use or unchecked'
complete -c zendrika-cli -n '__fish_seen_subcommand_from batch' -F -d 'The CSV file, - for standard input'
complete -c zendrika-cli -n '__fish_seen_subcommand_from batch assign' -l outstanding -x -d 'Set requests awaiting acknowledgements at once'
complete -c zendrika-cli -n '__fish_seen_subcommand_from batch assign' -l record-days -x -d 'Skip addresses the record saw held within N days'
complete -c zendrika-cli -n '__fish_seen_subcommand_from assign free' -l from -x -d 'The first address'
complete -c zendrika-cli -n '__fish_seen_subcommand_from assign' -l mask -x -d "The devices' subnet mask"
complete -c zendrika-cli -n '__fish_seen_subcommand_from assign' -l name -x -d 'Host-name pattern'
complete -c zendrika-cli -n '__fish_seen_subcommand_from assign' -l dry-run -d 'Print the plan and send nothing'
complete -c zendrika-cli -n '__fish_seen_subcommand_from assign' -l all-unconfigured -d 'Every device that answers with 0.0.0.0'
complete -c zendrika-cli -n '__fish_seen_subcommand_from free watch' -l count -x -d 'How many'
complete -c zendrika-cli -n '__fish_seen_subcommand_from log report' -l since -x -d 'From this date or time on (UTC)'
complete -c zendrika-cli -n '__fish_seen_subcommand_from log' -l mac -x -d "Only this device's"
complete -c zendrika-cli -n '__fish_seen_subcommand_from watch' -l interval -x -d 'Seconds from one search to the next'
complete -c zendrika-cli -n '__fish_seen_subcommand_from watch' -l format -x -a 'jsonl table' -d 'Output format'
complete -c zendrika-cli -n '__fish_seen_subcommand_from watch' -l exec-timeout -x -d 'Seconds an --exec program may run'
complete -c zendrika-cli -n '__fish_seen_subcommand_from watch' -l exec -x -a '(__fish_complete_command)' -d 'Run PROGRAM once per event'
complete -c zendrika-cli -n '__fish_seen_subcommand_from report' -l title -x -d 'The site or cabinet'
complete -c zendrika-cli -n '__fish_seen_subcommand_from report' -l technician -x -d 'Who did the work'
complete -c zendrika-cli -n '__fish_seen_subcommand_from report' -l until -x -d 'Up to this date or time (UTC)'
complete -c zendrika-cli -n '__fish_seen_subcommand_from report' -l out -r -F -d 'Write it to FILE'
