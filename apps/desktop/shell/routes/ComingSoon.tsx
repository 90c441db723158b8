import { appTexts } from '../../domain';
import { EmptyView } from '../ui';

/** The page of a section whose screen has not been built into this program yet. */
export function ComingSoon({ title }: { title: string }) {
  return (
    <>
      <h1 className="page-title">{title}</h1>
      <EmptyView title={appTexts.soon.title} body={appTexts.soon.body} />
    </>
  );
}
