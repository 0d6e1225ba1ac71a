# -*- coding: utf-8 -*-
# Copyright: Zendrika developers
# GNU General Public License v3.0+ (see LICENSE or https://www.gnu.org/licenses/gpl-3.0.txt)
"""The filter results_csv: the assign results of many segments as one CSV text.

  {{ ansible_play_hosts_all | zendrika.commission.results_csv(hostvars, 'commissioned') }}

One record per device with the segment (the inventory host) first, then the program's own
columns: segment,mac,ip,mask,name,result. A host whose task failed before the program gave
rows gets one record with the failure's message as its result; one that has no such variable
(unreachable, say) gets "not run". Fields are quoted as RFC 4180 says (a comma, a quote, CR or
LF), records end in CRLF, as the program's own CSV does; host names from the devices are
carried exactly.
"""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

HEADER = ('segment', 'mac', 'ip', 'mask', 'name', 'result')


def csv_record(fields):
    cells = []
    for field in fields:
        text = '' if field is None else str(field)
        if any(c in text for c in ',"\r\n'):
            text = '"' + text.replace('"', '""') + '"'
        cells.append(text)
    return ','.join(cells) + '\r\n'


def _rows(host, registered):
    if registered is None:
        return [(host, '', '', '', '', 'not run')]
    results = registered.get('results') or []
    if not results and registered.get('failed'):
        return [(host, '', '', '', '', 'failed: %s' % registered.get('msg', ''))]
    return [(host,) + tuple(row.get(key, '') for key in HEADER[1:]) for row in results]


def results_csv(hosts, hostvars, variable):
    text = csv_record(HEADER)
    for host in hosts:
        text += ''.join(csv_record(row) for row in _rows(host, hostvars[host].get(variable)))
    return text


class FilterModule(object):
    def filters(self):
        return {'results_csv': results_csv}
